// The local-content scheme: "app://localhost/<path>" answered from the embedded asset table.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

namespace corvanta::fw {
class EmbeddedAssetTable;
}

namespace corvanta::linux_platform {

inline constexpr std::string_view kLocalScheme = "app";
inline constexpr std::string_view kLocalOrigin = "app://localhost";

// Registers the scheme on `context` once; requests are answered from `assets`, which must outlive the
// context. The scheme counts as secure and CORS-enabled so that local pages load their own images.
void register_local_scheme(WebKitWebContext* context, const fw::EmbeddedAssetTable& assets);

// "splashscreen.html" -> "app://localhost/splashscreen.html".
std::string local_url(std::string_view app_path);

}  // namespace corvanta::linux_platform
