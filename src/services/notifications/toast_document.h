// The XML text from which a desktop toast is made: one visual with one binding whose two text elements
// carry the title and the message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvanta::services {

// The five XML special characters become entities; everything else, control characters included, is
// copied unchanged.
std::string escape_xml_text(std::string_view text);

// "ToastGeneric" from major version 7 on (Windows 10 and 11 report 10), "ToastText04" before.
std::string_view toast_binding_template(std::uint32_t major_version);

// The eleven-line document; title and message must already be escaped.
std::string compose_toast_document(std::string_view binding_template, std::string_view escaped_title,
                                   std::string_view escaped_message);

}  // namespace corvanta::services
