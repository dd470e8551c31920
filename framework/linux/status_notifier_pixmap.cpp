/*
 * Turns an optional RGBA icon into the a(iiay) value a StatusNotifierItem host reads: one image
 * with each pixel's bytes reordered, or an empty array when the icon cannot be used.
 */
#include "status_notifier_pixmap.h"

#include <cstdint>
#include <vector>

namespace corvanta::linux_platform {

GVariant* status_notifier_pixmap(const std::optional<fw::IconImage>& icon) {
  GVariantBuilder images;
  g_variant_builder_init(&images, G_VARIANT_TYPE("a(iiay)"));
  // Each side is capped at G_MAXINT32 / 4 so it fits the gint32 the format carries. A 2×3 icon
  // must bring exactly 24 bytes; any other count adds no image.
  const bool usable = icon && icon->width > 0 && icon->height > 0 && icon->width <= G_MAXINT32 / 4 &&
                      icon->height <= G_MAXINT32 / 4 &&
                      icon->rgba.size() == static_cast<std::size_t>(icon->width) * icon->height * 4;
  if (usable) {
    std::vector<std::uint8_t> argb(icon->rgba.size());
    // Bytes R, G, B, A at i..i+3 become A, R, G, B.
    for (std::size_t i = 0; i < argb.size(); i += 4) {
      argb[i] = icon->rgba[i + 3];
      argb[i + 1] = icon->rgba[i];
      argb[i + 2] = icon->rgba[i + 1];
      argb[i + 3] = icon->rgba[i + 2];
    }
    GVariant* pixels = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
    g_variant_builder_add(&images, "(ii@ay)", static_cast<gint32>(icon->width), static_cast<gint32>(icon->height),
                          pixels);
  }
  return g_variant_builder_end(&images);
}

}  // namespace corvanta::linux_platform
