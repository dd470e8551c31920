#include "gtk_icon.h"

#include "gtk_owners.h"

namespace corvanta::linux_platform {

GObjectPtr<GdkPixbuf> pixbuf_from_icon(const fw::IconImage& icon) {
  const std::size_t row = static_cast<std::size_t>(icon.width) * 4;
  if (icon.width == 0 || icon.height == 0 || icon.width > G_MAXINT / 4 || icon.height > G_MAXINT ||
      icon.rgba.size() != row * icon.height) {
    return nullptr;
  }
  // The pixbuf keeps its own copy: the icon may refer to storage that goes away before it.
  GBytesPtr pixels(g_bytes_new(icon.rgba.data(), icon.rgba.size()));
  return GObjectPtr<GdkPixbuf>(gdk_pixbuf_new_from_bytes(pixels.get(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                         static_cast<int>(icon.width), static_cast<int>(icon.height),
                                                         static_cast<int>(row)));
}

}  // namespace corvanta::linux_platform
