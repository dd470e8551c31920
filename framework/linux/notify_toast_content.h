// Reads a toast document (<toast><visual><binding><text id="1">…</text><text id="2">…</text>…) into
// what a freedesktop notification shows.
#pragma once

#include <optional>
#include <string>

#include "corvanta/framework/result.h"

namespace corvanta::linux_platform {

struct ToastContent {
  std::string root;                   // the root element's name
  std::string summary;                // text element id 1
  std::string body;                   // text element id 2
  std::optional<std::string> launch;  // the root's launch attribute, the activation's argument text
};

// Fails, with the parser's message, when `xml` is not one well-formed XML element.
fw::Result<ToastContent> parse_toast_content(const std::string& xml);

}  // namespace corvanta::linux_platform
