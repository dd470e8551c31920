// IconImage (straight-alpha RGBA rows from the top) as a GdkPixbuf, which has the same layout.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "corvanta/framework/icon_image.h"
#include "glib_owners.h"

namespace corvanta::linux_platform {

// Null when the image is empty or its pixel buffer does not match its size.
GObjectPtr<GdkPixbuf> pixbuf_from_icon(const fw::IconImage& icon);

}  // namespace corvanta::linux_platform
