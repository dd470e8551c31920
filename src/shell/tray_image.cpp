/*
 * Builds the tray icon image. A PNG file is decoded with libpng's simplified API into RGBA pixels.
 * When the file is missing, not PNG, or fails to decode, the app's default window icon is used,
 * and with neither, the tray gets no icon.
 */
#include "shell/tray_image.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "corvanta/config/build_settings.h"

namespace corvanta::shell {
namespace {

bool has_png_extension(const std::string& path) {
  constexpr std::string_view kPng = ".png";
  // The check is case-insensitive: "ICON.PNG" yields ".PNG", which lowers to ".png" and matches.
  // Paths shorter than 4 characters are refused.
  if (path.size() < kPng.size()) return false;
  std::string extension = path.substr(path.size() - kPng.size());
  for (auto& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == kPng;
}

}  // namespace

std::string tray_image_path() { return std::string(config::build::kSourceDir) + "/../public/tray-icon.png"; }

fw::Result<fw::IconImage> load_image_file(const std::string& path) {
  if (!has_png_extension(path)) return fw::Error{"unsupported image format: " + path};
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return fw::Error{image.message};
  // The format must be set after begin_read, which fills in the file's own format; setting it asks
  // libpng to convert to RGBA.
  image.format = PNG_FORMAT_RGBA;
  // PNG_IMAGE_SIZE gives the buffer size for this width, height and format; the stride of 0 asks
  // for the default tightly packed rows.
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    std::string message = image.message;
    png_image_free(&image);
    return fw::Error{message};
  }
  return fw::IconImage::owned(image.width, image.height, std::move(pixels));
}

std::optional<fw::IconImage> tray_icon_image(const fw::AppHandle& app, const std::string& path) {
  if (auto image = load_image_file(path)) return std::move(image).value();
  // Any load error is dropped here, and the default icon takes its place.
  if (const auto* fallback = app.default_window_icon()) return *fallback;
  return std::nullopt;
}

}  // namespace corvanta::shell
