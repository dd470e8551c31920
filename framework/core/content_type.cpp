/*
 * Maps a path to a media type by the extension of its last segment, matched case-insensitively
 * against a fixed table, and otherwise answers application/octet-stream.
 */
#include "corvanta/framework/content_type.h"

#include <array>
#include <cctype>
#include <utility>

namespace corvanta::fw {
namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only `a` is lowered, so this relies on every table key being lowercase: "PNG" matches "png".
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 7> content_types{{
    {"html", "text/html"},
    {"js", "text/javascript"},
    {"css", "text/css"},
    {"png", "image/png"},
    {"svg", "image/svg+xml"},
    {"ico", "image/x-icon"},
    {"json", "application/json"},
}};

}  // namespace

std::string_view content_type_for_path(std::string_view path) noexcept {
  // With no '/' the npos + 1 wraps to 0 and the whole path is the name; a dot in a directory, as
  // in "v1.2/README", is ignored.
  const std::string_view name = path.substr(path.find_last_of('/') + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos) {
    const std::string_view extension = name.substr(dot + 1);
    for (const auto& [known, type] : content_types) {
      if (equals_ignoring_case(extension, known)) return type;
    }
  }
  return "application/octet-stream";
}

}  // namespace corvanta::fw
