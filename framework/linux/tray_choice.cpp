#include "tray_choice.h"

#include <gdk/gdkx.h>

#include <string>

#include "glib_owners.h"

namespace corvanta::linux_platform {
namespace {

bool has_status_notifier_watcher(GDBusConnection* bus) {
  if (!bus) return false;
  GVariantPtr reply(g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner",
                                                g_variant_new("(s)", "org.kde.StatusNotifierWatcher"),
                                                G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr));
  gboolean owned = FALSE;
  if (reply) g_variant_get(reply.get(), "(b)", &owned);
  return owned;
}

// The system tray protocol: the tray owns the selection _NET_SYSTEM_TRAY_S<screen number>.
bool has_xembed_tray(GdkDisplay* display) {
  if (!display || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(xdisplay));
  return XGetSelectionOwner(xdisplay, XInternAtom(xdisplay, selection.c_str(), False)) != None;
}

}  // namespace

TrayKind available_tray(GDBusConnection* bus, GdkDisplay* display) {
  if (has_status_notifier_watcher(bus)) return TrayKind::StatusNotifierItem;
  if (has_xembed_tray(display)) return TrayKind::XEmbed;
  return TrayKind::Absent;
}

}  // namespace corvanta::linux_platform
