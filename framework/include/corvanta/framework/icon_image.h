// An RGBA image: 8-bit channels, rows from the top, straight alpha.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace corvanta::fw {

struct IconImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // width * height * 4 bytes; refers to constant data or to `storage`.
  std::span<const std::uint8_t> rgba;
  std::shared_ptr<const std::vector<std::uint8_t>> storage;

  static IconImage owned(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> pixels) {
    auto data = std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels));
    return IconImage{width, height, std::span<const std::uint8_t>(*data), data};
  }
};

}  // namespace corvanta::fw
