/*
 * SystemTray connects to the session bus asynchronously while its XEmbed watch runs from
 * construction, and a report from either watch calls update, which asks choose_tray for the tray
 * and moves the icon there through show_on. A timer started in the constructor calls fail if the
 * icon is still Absent when it fires, and showing on any tray stops that timer. After fail, update
 * returns at once, so the icon is never moved again.
 */
#include "system_tray.h"


#include "gtk_callback_guard.h"
#include "gtk_tray.h"
#include "status_notifier_tray.h"

namespace corvanta::linux_platform {

SystemTray::SystemTray(fw::TraySetup setup, std::chrono::milliseconds wait)
    : setup_(std::move(setup)),
      connecting_(g_cancellable_new()),
      xembed_(gdk_display_get_default(), [this] { update(); }) {
  // The timer's id is kept so that show_on, fail and the destructor can remove it; on_wait_over
  // zeroes it because the source ends itself.
  wait_source_ = g_timeout_add(static_cast<guint>(wait.count()), &SystemTray::on_wait_over, this);
  // The request carries connecting_, so the destructor can cancel it and on_bus then sees
  // G_IO_ERROR_CANCELLED rather than a freed tray.
  g_bus_get(G_BUS_TYPE_SESSION, connecting_.get(), &SystemTray::on_bus, this);
}

SystemTray::~SystemTray() {
  // Cancelled first, so an on_bus still pending returns before it touches this object.
  g_cancellable_cancel(connecting_.get());
  if (wait_source_) g_source_remove(wait_source_);
  shown_.reset();
}

fw::Status SystemTray::set_show_menu_on_left_click(bool enabled) {
  show_menu_on_left_click_ = enabled;
  // Kept even with nothing shown, so that show_on hands it to the tray it builds later.
  return shown_ ? shown_->set_show_menu_on_left_click(enabled) : fw::Status{};
}

void SystemTray::on_bus(GObject*, GAsyncResult* result, gpointer self) noexcept {
  GErrorSlot error;
  GObjectPtr<GDBusConnection> bus(g_bus_get_finish(result, error.out()));
  // Cancelled only by the destructor, so self is already being destroyed and must not be used.
  if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  guarded("system tray", [&] {
    auto* tray = static_cast<SystemTray*>(self);
    if (bus) {
      tray->bus_ = std::move(bus);
      tray->status_notifier_ = std::make_unique<StatusNotifierHostWatch>(tray->bus_.get(), [tray] { tray->update(); });
    } else {
      // Without a bus the host answer becomes false instead of unknown, which lets choose_tray
      // leave Absent for an XEmbed tray.
      tray->bus_missing_ = true;
      tray->update();
    }
  });
}

gboolean SystemTray::on_wait_over(gpointer self) noexcept {
  guarded("system tray", [&] {
    auto* tray = static_cast<SystemTray*>(self);
    tray->wait_source_ = 0;
    if (tray->kind_ == TrayKind::Absent) tray->fail(kNoSystemTray);
  });
  return G_SOURCE_REMOVE;
}

OfferedTrays SystemTray::offered() const {
  OfferedTrays offered;
  // Stays unset until the host watch exists, and choose_tray keeps Absent while it is unset.
  if (status_notifier_) offered.status_notifier_host = status_notifier_->host_registered();
  if (bus_missing_) offered.status_notifier_host = false;
  offered.xembed = xembed_.present();
  return offered;
}

void SystemTray::update() {
  if (failed_) return;
  // Example: Absent, host unknown, XEmbed present stays Absent; once the bus is missing it gives
  // XEmbed.
  const TrayKind next = choose_tray(kind_, offered());
  if (next != kind_) show_on(next);
}

void SystemTray::show_on(TrayKind kind) {
  // The icon leaves the tray it was on before it shows on the other.
  shown_.reset();
  // Absent until the new tray exists, so a failed create leaves no tray and kind Absent.
  kind_ = TrayKind::Absent;
  if (kind == TrayKind::StatusNotifierItem) {
    // A fresh name each time, so an item built after moving back does not reuse a name.
    auto item = StatusNotifierTray::create(bus_.get(), new_status_notifier_item_name(), setup_);
    if (!item) {
      fail(item.error().message);
      return;
    }
    shown_ = std::move(item).value();
  } else {
    shown_ = std::make_unique<GtkTray>(setup_);
  }
  kind_ = kind;
  (void)shown_->set_show_menu_on_left_click(show_menu_on_left_click_);
  if (wait_source_) {
    g_source_remove(wait_source_);
    wait_source_ = 0;
  }
}

void SystemTray::fail(const std::string& reason) {
  // Set before reporting, so an update from a watch no longer moves the icon.
  failed_ = true;
  if (wait_source_) {
    g_source_remove(wait_source_);
    wait_source_ = 0;
  }
  if (setup_.failed) setup_.failed(reason);
}

}  // namespace corvanta::linux_platform
