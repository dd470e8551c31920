/*
 * Checks the default icon: 32 by 32 RGBA in 4096 bytes of constant data with no owned storage, so
 * calls share one buffer.
 */
#include <gtest/gtest.h>

#include "corvanta/config/embedded_asset_data.h"

namespace corvanta::fw {
namespace {

TEST(DefaultWindowIcon, Is32SquareRgbaInConstantData) {
  const IconImage icon = config::default_window_icon();
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  EXPECT_EQ(icon.rgba.size(), 4096u);
  EXPECT_EQ(icon.storage, nullptr);
  EXPECT_EQ(config::default_window_icon().rgba.data(), icon.rgba.data()) << "no copy per call";
}

TEST(DefaultWindowIcon, TileWithTransparentRingAndCornersAndSoftEdge) {
  const IconImage icon = config::default_window_icon();
  // Alpha is byte 3 of pixel (x, y); for example, (16, 4) reads byte (4 * 32 + 16) * 4 + 3 = 579.
  const auto alpha = [&](std::uint32_t x, std::uint32_t y) { return icon.rgba[(y * icon.width + x) * 4 + 3]; };
  for (std::uint32_t i = 0; i < 32; ++i) {
    EXPECT_EQ(alpha(i, 0), 0) << i;
    EXPECT_EQ(alpha(i, 31), 0) << i;
    EXPECT_EQ(alpha(0, i), 0) << i;
    EXPECT_EQ(alpha(31, i), 0) << i;
  }
  EXPECT_EQ(alpha(2, 2), 0) << "curved corner";
  EXPECT_EQ(alpha(29, 29), 0) << "curved corner";
  EXPECT_EQ(alpha(16, 4), 255) << "tile";
  std::size_t partial = 0;
  for (std::size_t i = 3; i < icon.rgba.size(); i += 4) partial += icon.rgba[i] != 0 && icon.rgba[i] != 255;
  EXPECT_GT(partial, 0u) << "softened outline";
}

}  // namespace
}  // namespace corvanta::fw
