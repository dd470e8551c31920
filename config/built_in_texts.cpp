/*
 * Produces the constant texts that the context build parses, joining build-setting hosts and the
 * port into URLs and origin patterns.
 */
#include "corvanta/config/built_in_texts.h"

#include <initializer_list>
#include <string_view>

#include "corvanta/config/build_settings.h"

namespace corvanta::config {
namespace {

// The pieces joined in one allocation.
std::string joined(std::initializer_list<std::string_view> pieces) {
  // Summing the sizes first lets the result be allocated once.
  std::size_t size = 0;
  for (auto piece : pieces) size += piece.size();
  std::string out;
  out.reserve(size);
  for (auto piece : pieces) out.append(piece);
  return out;
}

}  // namespace

BuiltInTexts built_in_texts() {
  BuiltInTexts texts{
      .mainWindowUrl = joined({"https://", build::kWebHost, "/?platform=tauri-app"}),
      .devUrl = joined({"http://localhost:", build::kDevServerPort, "/"}),
      .version = "0.2.0",
      .windowPattern = "main",
      .remoteUrlPatterns = {},
  };
  texts.remoteUrlPatterns.reserve(3);
  for (auto host : {build::kWebHost, build::kDevHost, build::kAdminHost}) {
    texts.remoteUrlPatterns.push_back(joined({"https://", host, "/*"}));
  }
  return texts;
}

}  // namespace corvanta::config
