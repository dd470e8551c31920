/*
 * Reads a PNG with libpng's simplified API: the header comes first, then the format is set to RGBA
 * so libpng converts any input to four 8-bit channels per pixel.
 */
#include "png_pixels.h"

#include <png.h>

#include <stdexcept>
#include <string>

namespace corvanta::generators {

RgbaImage read_png_rgba(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    throw std::runtime_error(path.string() + ": " + image.message);
  }
  image.format = PNG_FORMAT_RGBA;
  // PNG_IMAGE_SIZE depends on the format, so the format must be set first. A row stride of 0 in
  // the next call means tightly packed rows.
  RgbaImage result{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
  if (png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr) == 0) {
    const std::string message = image.message;
    png_image_free(&image);
    throw std::runtime_error(path.string() + ": " + message);
  }
  return result;
}

}  // namespace corvanta::generators
