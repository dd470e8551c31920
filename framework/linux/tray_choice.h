// Which system tray shows the icon, decided in this one place from the trays the desktop offers now: a
// StatusNotifierItem host (KDE Plasma, GNOME with AppIndicator support, Cinnamon, waybar, ... also under
// Wayland) or an X11 system tray that embeds XEmbed icons. A panel may come up after the program, and
// trays come and go while it runs, so the choice is made again whenever either changes.
#pragma once

#include <optional>

namespace corvanta::linux_platform {

enum class TrayKind { StatusNotifierItem, XEmbed, Absent };

// Why no tray could be shown, for a person reading the start-up failure.
inline constexpr const char* kNoSystemTray =
    "no system tray: found neither a StatusNotifierItem host (org.kde.StatusNotifierWatcher on the session "
    "bus) nor an X11 system tray (XEmbed); the program needs one to be reached once its window is closed";

struct OfferedTrays {
  // A watcher with a registered host; a watcher alone shows nothing. Unknown until the bus has answered.
  std::optional<bool> status_notifier_host;
  bool xembed = false;
};

// The tray to show the icon on, given the one it is on (Absent before the first). The icon stays where
// its host is; otherwise it moves to a StatusNotifierItem host, else to an XEmbed tray. With neither,
// it stays where it is, for its host to come back (Absent: waiting for the first). The first choice waits
// for the bus's answer, so that a StatusNotifierItem host is preferred when both run.
TrayKind choose_tray(TrayKind current, OfferedTrays offered);

}  // namespace corvanta::linux_platform
