// The tray icon's image: the tray image file if it decodes, else the default window icon, else none.
#pragma once

#include <optional>
#include <string>

#include "corvanta/framework/app_handle.h"
#include "corvanta/framework/icon_image.h"
#include "corvanta/framework/result.h"

namespace corvanta::shell {

// The compiled-in source directory joined with "../public/tray-icon.png", unchanged.
std::string tray_image_path();

// Decodes an image file by the format its extension names (PNG) into RGBA pixels.
fw::Result<fw::IconImage> load_image_file(const std::string& path);

std::optional<fw::IconImage> tray_icon_image(const fw::AppHandle& app, const std::string& path);

}  // namespace corvanta::shell
