// The StatusNotifierItem tray, for desktops whose panels show icons through the session bus (KDE
// Plasma, GNOME with AppIndicator support, Cinnamon, Budgie, LXQt, waybar; also under Wayland). The item
// is our own org.kde.StatusNotifierItem object, because libayatana-appindicator's item has no Activate
// and the left-button toggle needs one; the menu is served over com.canonical.dbusmenu by
// libdbusmenu-glib. The item registers with org.kde.StatusNotifierWatcher whenever a watcher appears,
// so a restarted panel shows it again, and takes a new bus name when it loses its own.
#pragma once

#include <gio/gio.h>
#include <libdbusmenu-glib/server.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "corvanta/framework/platform.h"
#include "gtk_owners.h"

namespace corvanta::linux_platform {

// The name the StatusNotifierItem protocol suggests for an item: unique per process and per item.
std::string new_status_notifier_item_name();

class StatusNotifierTray final : public fw::NativeTray {
 public:
  // `bus_name` is a well-known name for the item, unique on `bus`. Fails when the item cannot be put on
  // the bus (one item per connection: hosts look for it at /StatusNotifierItem).
  static fw::Result<std::unique_ptr<fw::NativeTray>> create(GDBusConnection* bus, std::string bus_name,
                                                            fw::TraySetup setup);
  ~StatusNotifierTray() override;
  StatusNotifierTray(const StatusNotifierTray&) = delete;
  StatusNotifierTray& operator=(const StatusNotifierTray&) = delete;

  // A host that finds ItemIsMenu true shows the menu on a left click instead of calling Activate.
  fw::Status set_show_menu_on_left_click(bool enabled) override;

 private:
  StatusNotifierTray(GDBusConnection* bus, std::string bus_name, fw::TraySetup setup);
  fw::Status export_item();

  struct ItemActivation {
    StatusNotifierTray* tray;
    std::string id;
  };
  struct NodeInfoDeleter {
    void operator()(GDBusNodeInfo* info) const { g_dbus_node_info_unref(info); }
  };

  static const GDBusInterfaceVTable kItemVTable;
  static void on_method_call(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* interface,
                             const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                             gpointer self) noexcept;
  static GVariant* on_get_property(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* interface,
                                   const gchar* property, GError** error, gpointer self) noexcept;
  static void on_watcher_appeared(GDBusConnection*, const gchar* name, const gchar* owner, gpointer self) noexcept;
  static void on_watcher_vanished(GDBusConnection*, const gchar* name, gpointer self) noexcept;
  static void on_name_acquired(GDBusConnection*, const gchar* name, gpointer self) noexcept;
  static void on_name_lost(GDBusConnection* bus, const gchar* name, gpointer self) noexcept;
  static void on_item_activated(DbusmenuMenuitem* item, guint timestamp, gpointer activation) noexcept;

  GVariant* property(const std::string& name) const;
  void click(fw::MouseButton button, gint x, gint y);
  void own_name();
  void take_new_name();
  void register_with_watcher();

  GObjectPtr<GDBusConnection> bus_;
  std::string bus_name_;
  std::string app_id_;
  GVariantPtr icon_pixmap_;
  std::function<void(const fw::TrayIconEvent&)> icon_event_;
  std::function<void(const fw::MenuEvent&)> menu_event_;
  bool item_is_menu_ = true;
  // The watcher is told the item's name once both are there.
  bool name_owned_ = false;
  bool watcher_present_ = false;
  // From the host's ProvideXdgActivationToken, for the click that follows it.
  std::string activation_token_;
  std::unique_ptr<GDBusNodeInfo, NodeInfoDeleter> interface_;
  GObjectPtr<DbusmenuMenuitem> menu_root_;
  GObjectPtr<DbusmenuServer> menu_server_;
  std::vector<GObjectPtr<DbusmenuMenuitem>> items_;
  std::vector<std::unique_ptr<ItemActivation>> activations_;
  std::vector<SignalConnection> signals_;
  GObjectPtr<GCancellable> pending_calls_;
  guint object_id_ = 0;
  guint name_id_ = 0;
  guint watcher_watch_ = 0;
};

}  // namespace corvanta::linux_platform
