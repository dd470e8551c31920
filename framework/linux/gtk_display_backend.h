// Which windowing system the display speaks. Window placement, keep-above and keep-below, sticking
// and the taskbar hint are X11 window-manager hints: under Wayland the compositor decides these, and
// the calls are skipped there.
#pragma once

#include <gtk/gtk.h>

namespace corvanta::linux_platform {

bool is_x11(GdkDisplay* display);

}  // namespace corvanta::linux_platform
