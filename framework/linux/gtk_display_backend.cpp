#include "gtk_display_backend.h"

// Kept out of the header: Xlib's macros (Status, Bool, ...) clash with the framework's names.
#include <gdk/gdkx.h>

namespace corvanta::linux_platform {

bool is_x11(GdkDisplay* display) { return GDK_IS_X11_DISPLAY(display); }

}  // namespace corvanta::linux_platform
