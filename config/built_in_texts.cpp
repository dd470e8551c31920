#include "corvanta/config/built_in_texts.h"

#include "corvanta/config/build_settings.h"

namespace corvanta::config {

BuiltInTexts built_in_texts() {
  const std::string web(build::kWebHost), dev(build::kDevHost), admin(build::kAdminHost);
  return BuiltInTexts{
      .mainWindowUrl = "https://" + web + "/?platform=tauri-app",
      .devUrl = "http://localhost:" + std::string(build::kDevServerPort) + "/",
      .version = "0.2.0",
      .windowPattern = "main",
      .remoteUrlPatterns = {"https://" + web + "/*", "https://" + dev + "/*", "https://" + admin + "/*"},
  };
}

}  // namespace corvanta::config
