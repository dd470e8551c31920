// The StatusNotifierItem icon format: a(iiay), each image its width, height and ARGB32 pixels in
// network byte order (A, R, G, B bytes), rows from the top, straight alpha.
#pragma once

#include <glib.h>

#include <optional>

#include "corvanta/framework/icon_image.h"

namespace corvanta::linux_platform {

// A floating a(iiay): one image for a usable icon, none when there is no icon or its pixel buffer does
// not match its size.
GVariant* status_notifier_pixmap(const std::optional<fw::IconImage>& icon);

}  // namespace corvanta::linux_platform
