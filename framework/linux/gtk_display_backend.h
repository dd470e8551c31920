// Which windowing system the display speaks. Window placement, keep-above and keep-below, sticking
// and the taskbar hint are X11 window-manager hints: under Wayland the compositor decides these, and
// the calls are skipped there.
#pragma once

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace corvanta::linux_platform {

inline bool is_x11(GdkDisplay* display) { return GDK_IS_X11_DISPLAY(display); }

}  // namespace corvanta::linux_platform
