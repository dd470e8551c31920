// Content types of local content, by file extension.
#pragma once

#include <string_view>

namespace corvanta::fw {

// "text/html" for ".html", and so on for js, css, png, svg, ico and json (extension letter case
// ignored); "application/octet-stream" for anything else.
std::string_view content_type_for_path(std::string_view path) noexcept;

}  // namespace corvanta::fw
