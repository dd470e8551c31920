// Page URLs of the configured origins and their look-alikes, from the build settings.
#pragma once

#include <string>
#include <string_view>

#include "corvanta/config/build_settings.h"

namespace corvanta::testing_origins {

inline constexpr std::string_view kLocalOrigin = "app://localhost";

// "app.localhost:8443" -> "app.localhost"; a host without a port stays as it is.
inline std::string host_name(std::string_view host) { return std::string(host.substr(0, host.rfind(':'))); }

inline std::string web(std::string_view rest = "/") { return "https://" + std::string(config::build::kWebHost) + std::string(rest); }
inline std::string dev(std::string_view rest = "/") { return "https://" + std::string(config::build::kDevHost) + std::string(rest); }
inline std::string admin(std::string_view rest = "/") {
  return "https://" + std::string(config::build::kAdminHost) + std::string(rest);
}
inline std::string local(std::string_view rest = "/splashscreen.html") { return std::string(kLocalOrigin) + std::string(rest); }

}  // namespace corvanta::testing_origins
