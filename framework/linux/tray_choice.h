// Which system tray the desktop offers, decided in this one place: a StatusNotifierItem host (the
// watcher on the session bus; KDE Plasma, GNOME with AppIndicator support, Cinnamon, waybar, ... also
// under Wayland) first, else an X11 system tray that embeds XEmbed icons, else none.
#pragma once

#include <gdk/gdk.h>
#include <gio/gio.h>

namespace corvanta::linux_platform {

enum class TrayKind { StatusNotifierItem, XEmbed, Absent };

// Why no tray could be built, for a person reading the start-up failure.
inline constexpr const char* kNoSystemTray =
    "no system tray: found neither a StatusNotifierItem host (org.kde.StatusNotifierWatcher on the session "
    "bus) nor an X11 system tray (XEmbed); the program needs one to be reached once its window is closed";

// `bus` and `display` may be null (no session bus, no display).
TrayKind available_tray(GDBusConnection* bus, GdkDisplay* display);

}  // namespace corvanta::linux_platform
