// Decodes a PNG file into 8-bit RGBA pixels, rows from the top, straight alpha.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace corvanta::generators {

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

// Throws std::runtime_error when the file is not a readable PNG.
RgbaImage read_png_rgba(const std::filesystem::path& path);

}  // namespace corvanta::generators
