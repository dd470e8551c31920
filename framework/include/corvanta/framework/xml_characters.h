// The characters that XML 1.0 does not allow in a document, refused the same way by every toast platform.
#pragma once

#include <string_view>

#include "corvanta/framework/result.h"

namespace corvanta::fw {

// Fails when the UTF-8 text holds a C0 control other than tab, line feed and carriage return, or U+FFFE
// or U+FFFF. Other invalid UTF-8 is the caller's to reject.
Status check_xml_characters(std::string_view utf8);

}  // namespace corvanta::fw
