/*
 * Puts the application's tray icon on the session bus as a StatusNotifierItem, with a dbusmenu
 * menu at /MenuBar, and turns the host's calls into the setup's icon and menu events. create()
 * builds the menu tree, then export_item() registers the item object, asks for the bus name and
 * starts watching for the watcher. Registration with the watcher waits until the name is owned and
 * a watcher is present, and it happens again whenever either one comes back. Property values come
 * from fields set at construction, except ItemIsMenu. Clicks become press-and-release pairs, and
 * menu choices go to the menu handler.
 */
#include "status_notifier_tray.h"

#include <unistd.h>

#include <atomic>
#include <iostream>
#include <string_view>
#include <utility>

#include "activation_token.h"
#include "gtk_callback_guard.h"
#include "status_notifier_pixmap.h"
#include "tray_menu_entry.h"

namespace corvanta::linux_platform {
namespace {

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";

// NewIcon and NewStatus are declared for hosts that subscribe to them; neither the icon nor the status
// changes after the item is built, so they are never sent.
constexpr const char* kItemXml = R"xml(
<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <method name="ProvideXdgActivationToken"><arg name="token" type="s" direction="in"/></method>
    <signal name="NewIcon"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

// This callback only logs, and a failed registration is not retried here. A cancelled call comes
// from pending_calls_ being cancelled in the destructor, so it stays quiet.
void on_registered(GObject* bus, GAsyncResult* result, gpointer) noexcept {
  GErrorSlot error;
  GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, error.out()));
  if (!reply && !g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    g_warning("the tray icon could not register with the StatusNotifierItem host: %s", error.message().c_str());
  }
}

}  // namespace

// The pid and a per-process counter keep names apart: the second item of process 1234 gets
// org.kde.StatusNotifierItem-1234-2. The counter is atomic, so callers on different threads never
// get the same number.
std::string new_status_notifier_item_name() {
  static std::atomic<unsigned> items = 0;
  return "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++items);
}

// Only method calls and property reads are served. With no set_property handler, hosts cannot
// write the item's properties.
const GDBusInterfaceVTable StatusNotifierTray::kItemVTable = {&StatusNotifierTray::on_method_call,
                                                              &StatusNotifierTray::on_get_property, nullptr, {}};

// status_notifier_pixmap returns a floating variant. g_variant_ref_sink makes icon_pixmap_ its
// owner, so each IconPixmap read can hand out an extra reference.
StatusNotifierTray::StatusNotifierTray(GDBusConnection* bus, std::string bus_name, fw::TraySetup setup)
    : bus_(ref_object(bus)),
      bus_name_(std::move(bus_name)),
      app_id_(std::move(setup.app_id)),
      icon_pixmap_(g_variant_ref_sink(status_notifier_pixmap(setup.icon))),
      icon_event_(std::move(setup.icon_event)),
      menu_event_(std::move(setup.menu_event)),
      interface_(g_dbus_node_info_new_for_xml(kItemXml, nullptr)),
      menu_root_(dbusmenu_menuitem_new()),
      menu_server_(dbusmenu_server_new(kMenuPath)),
      pending_calls_(g_cancellable_new()) {
  // Each entry's dbusmenu item gets a reference in items_ and is appended to the root. Its
  // ItemActivation is boxed in a unique_ptr, so the pointer given as the activated signal's data
  // stays valid while activations_ grows.
  for (fw::NativeMenuItem* native : setup.items) {
    auto* entry = static_cast<TrayMenuEntry*>(native);
    items_.push_back(ref_object(entry->dbusmenu_item()));
    dbusmenu_menuitem_child_append(menu_root_.get(), entry->dbusmenu_item());
    auto& activation = activations_.emplace_back(std::make_unique<ItemActivation>(ItemActivation{this, entry->id()}));
    signals_.emplace_back(entry->dbusmenu_item(), DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
                          G_CALLBACK(&StatusNotifierTray::on_item_activated), activation.get());
  }
  dbusmenu_server_set_root(menu_server_.get(), menu_root_.get());
}

fw::Result<std::unique_ptr<fw::NativeTray>> StatusNotifierTray::create(GDBusConnection* bus, std::string bus_name,
                                                                       fw::TraySetup setup) {
  std::unique_ptr<StatusNotifierTray> tray(new StatusNotifierTray(bus, std::move(bus_name), std::move(setup)));
  // When export fails, the half-built tray is destroyed here. Its destructor skips the ids that
  // are still zero.
  if (auto exported = tray->export_item(); !exported) return exported.error();
  return std::unique_ptr<fw::NativeTray>(std::move(tray));
}

fw::Status StatusNotifierTray::export_item() {
  GErrorSlot error;
  // interfaces[0] is the one interface kItemXml declares. The object is registered before the name
  // is asked for, so a host that finds the name can already reach the item.
  object_id_ = g_dbus_connection_register_object(bus_.get(), kItemPath, interface_->interfaces[0], &kItemVTable, this,
                                                 nullptr, error.out());
  if (!object_id_) return fw::Error{"the tray icon could not be put on the session bus: " + error.message()};
  own_name();
  watcher_watch_ = g_bus_watch_name_on_connection(bus_.get(), kWatcher, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                  &StatusNotifierTray::on_watcher_appeared,
                                                  &StatusNotifierTray::on_watcher_vanished, this, nullptr);
  return {};
}

void StatusNotifierTray::own_name() {
  // With DO_NOT_QUEUE, if another connection already holds the name, on_name_lost runs at once
  // instead of the request waiting in line, and a new name is then taken.
  name_id_ = g_bus_own_name_on_connection(bus_.get(), bus_name_.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
                                          &StatusNotifierTray::on_name_acquired, &StatusNotifierTray::on_name_lost,
                                          this, nullptr);
}

// Teardown runs against setup order: the watcher watch goes first so no new registration starts,
// then in-flight calls are cancelled (on_registered ignores those), then the name and the object
// go.
StatusNotifierTray::~StatusNotifierTray() {
  if (watcher_watch_) g_bus_unwatch_name(watcher_watch_);
  g_cancellable_cancel(pending_calls_.get());
  if (name_id_) g_bus_unown_name(name_id_);
  if (object_id_) g_dbus_connection_unregister_object(bus_.get(), object_id_);
  // signals_ is cleared before the items leave the root, while activations_ still holds the data
  // those connections point at.
  signals_.clear();
  // The items belong to their own owners too; take them out before the menu goes.
  for (auto& item : items_) dbusmenu_menuitem_child_delete(menu_root_.get(), item.get());
}

fw::Status StatusNotifierTray::set_show_menu_on_left_click(bool enabled) {
  // The shell switches this right after building the tray, before the item has registered, so hosts
  // read the final value; the protocol has no signal for a later change.
  item_is_menu_ = enabled;
  return {};
}

// Whichever of this callback and on_name_acquired comes second sends the registration. A watcher
// that restarts vanishes and appears again, so the item registers with the new one.
void StatusNotifierTray::on_watcher_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer self) noexcept {
  guarded("tray registration", [&] {
    auto* tray = static_cast<StatusNotifierTray*>(self);
    tray->watcher_present_ = true;
    if (tray->name_owned_) tray->register_with_watcher();
  });
}

void StatusNotifierTray::on_watcher_vanished(GDBusConnection*, const gchar*, gpointer self) noexcept {
  // This only clears the flag. Nothing is sent to a watcher that is gone, and its return sets off
  // a fresh registration.
  static_cast<StatusNotifierTray*>(self)->watcher_present_ = false;
}

void StatusNotifierTray::on_name_acquired(GDBusConnection*, const gchar*, gpointer self) noexcept {
  guarded("tray registration", [&] {
    auto* tray = static_cast<StatusNotifierTray*>(self);
    tray->name_owned_ = true;
    if (tray->watcher_present_) tray->register_with_watcher();
  });
}

// A name taken before the item asked for it, or lost with the connection. Hosts find the item by its
// name, so it registers again under a new one; on a closed connection nothing can be owned any more.
void StatusNotifierTray::on_name_lost(GDBusConnection* bus, const gchar* name, gpointer self) noexcept {
  guarded("tray registration", [&] {
    auto* tray = static_cast<StatusNotifierTray*>(self);
    tray->name_owned_ = false;
    // With the connection closed, name_owned_ stays false and no new name is asked for, so the
    // item stays unregistered.
    if (!bus || g_dbus_connection_is_closed(bus)) {
      std::cerr << "tray icon: lost its bus name " << name << " with the session bus connection" << std::endl;
      return;
    }
    tray->take_new_name();
    std::cerr << "tray icon: lost its bus name " << name << "; registering again as " << tray->bus_name_ << std::endl;
  });
}

void StatusNotifierTray::take_new_name() {
  // The old ownership is released before bus_name_ changes, because own_name() reads bus_name_.
  // The log line after this call then prints the new name.
  g_bus_unown_name(name_id_);
  bus_name_ = new_status_notifier_item_name();
  own_name();
}

void StatusNotifierTray::register_with_watcher() {
  // The item registers by its bus name, and -1 leaves the call at the default timeout. The answer
  // matters to on_registered only when it is an error.
  g_dbus_connection_call(bus_.get(), kWatcher, "/StatusNotifierWatcher", kWatcher, "RegisterStatusNotifierItem",
                         g_variant_new("(s)", bus_name_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                         pending_calls_.get(), &on_registered, nullptr);
}

GVariant* StatusNotifierTray::on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                              const gchar* property, GError** error, gpointer self) noexcept {
  // A null value, whether from a name that property() does not know or from the fallback given to
  // guarded, becomes an UnknownProperty error for the caller.
  GVariant* value = guarded<GVariant*>("tray property", nullptr, [&] {
    return static_cast<StatusNotifierTray*>(self)->property(property);
  });
  if (!value) g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
  return value;
}

// The icon has no title and no tooltip.
GVariant* StatusNotifierTray::property(const std::string& name) const {
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return g_variant_new_string(app_id_.c_str());
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "Title" || name == "IconName") return g_variant_new_string("");
  // GDBus takes ownership of the returned value, so the stored pixmap is handed out with a
  // reference of its own.
  if (name == "IconPixmap") return g_variant_ref(icon_pixmap_.get());
  if (name == "ToolTip") {
    // The tooltip is empty: no icon name, an empty image list, no title and no text.
    return g_variant_new("(s@a(iiay)ss)", "", g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0), "", "");
  }
  if (name == "ItemIsMenu") return g_variant_new_boolean(item_is_menu_);
  if (name == "Menu") return g_variant_new_object_path(kMenuPath);
  return nullptr;
}

void StatusNotifierTray::on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) noexcept {
  // The host gets its answer first; what the click sets off runs after.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  guarded("tray click", [&] {
    auto* tray = static_cast<StatusNotifierTray*>(self);
    const std::string_view name = method;
    if (name == "Scroll") return;
    // The token is only stored here; the next Activate, SecondaryActivate or ContextMenu takes it.
    if (name == "ProvideXdgActivationToken") {
      const gchar* token = nullptr;
      g_variant_get(parameters, "(&s)", &token);
      tray->activation_token_ = token;
      return;
    }
    gint x = 0;
    gint y = 0;
    g_variant_get(parameters, "(ii)", &x, &y);
    // The token the host handed over belongs to this click and to no later one.
    ActivationTokenScope token(std::exchange(tray->activation_token_, {}));
    // A left click for Activate: the press, then the release on which the shell toggles. The host
    // shows the menu itself on ContextMenu; the right button's click only reaches the handler.
    if (name == "Activate") tray->click(fw::MouseButton::Left, x, y);
    // SecondaryActivate is passed on as a middle-button click and ContextMenu as a right-button
    // one, each as a press and a release.
    if (name == "SecondaryActivate") tray->click(fw::MouseButton::Middle, x, y);
    if (name == "ContextMenu") tray->click(fw::MouseButton::Right, x, y);
  });
}

// Each click reaches the handler as two events with the same button and position, Down then Up.
// Without a handler, nothing is built.
void StatusNotifierTray::click(fw::MouseButton button, gint x, gint y) {
  if (!icon_event_) return;
  fw::TrayIconEvent event;
  event.kind = fw::TrayIconEvent::Kind::Click;
  event.button = button;
  event.position = fw::Point{static_cast<double>(x), static_cast<double>(y)};
  for (auto state : {fw::ButtonState::Down, fw::ButtonState::Up}) {
    event.state = state;
    icon_event_(event);
  }
}

void StatusNotifierTray::on_item_activated(DbusmenuMenuitem* item, guint, gpointer data) noexcept {
  // A host may send a click for an item it shows as disabled; such an item sends no menu event.
  if (!dbusmenu_menuitem_property_get_bool(item, DBUSMENU_MENUITEM_PROP_ENABLED)) return;
  guarded("tray menu choice", [&] {
    // The data is the ItemActivation boxed at construction: the tray it calls back into, and the
    // entry's id that is sent in the MenuEvent.
    auto* activation = static_cast<ItemActivation*>(data);
    if (activation->tray->menu_event_) activation->tray->menu_event_(fw::MenuEvent{activation->id});
  });
}

}  // namespace corvanta::linux_platform
