#include "status_notifier_host_watch.h"

#include <string_view>

#include "gtk_callback_guard.h"

namespace corvanta::linux_platform {
namespace {

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

}  // namespace

StatusNotifierHostWatch::StatusNotifierHostWatch(GDBusConnection* bus, std::function<void()> changed)
    : bus_(ref_object(bus)), changed_(std::move(changed)), reads_(g_cancellable_new()) {
  // Subscribed before the watcher is looked for, so that no change between the two goes unseen.
  host_signals_ = g_dbus_connection_signal_subscribe(bus, kWatcher, kWatcher, nullptr, kWatcherPath, nullptr,
                                                     G_DBUS_SIGNAL_FLAGS_NONE, &StatusNotifierHostWatch::on_host_signal,
                                                     this, nullptr);
  name_watch_ = g_bus_watch_name_on_connection(bus, kWatcher, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                               &StatusNotifierHostWatch::on_watcher_appeared,
                                               &StatusNotifierHostWatch::on_watcher_vanished, this, nullptr);
}

StatusNotifierHostWatch::~StatusNotifierHostWatch() {
  g_bus_unwatch_name(name_watch_);
  g_dbus_connection_signal_unsubscribe(bus_.get(), host_signals_);
  g_cancellable_cancel(reads_.get());
}

void StatusNotifierHostWatch::on_watcher_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer self) noexcept {
  guarded("tray host watch", [&] { static_cast<StatusNotifierHostWatch*>(self)->read_host_registered(); });
}

void StatusNotifierHostWatch::on_watcher_vanished(GDBusConnection*, const gchar*, gpointer self) noexcept {
  guarded("tray host watch", [&] {
    auto* watch = static_cast<StatusNotifierHostWatch*>(self);
    g_cancellable_cancel(watch->reads_.get());
    watch->reads_.reset(g_cancellable_new());
    watch->set(false);
  });
}

// A host that leaves need not be the last one: the watcher's property tells.
void StatusNotifierHostWatch::on_host_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                             const gchar* signal, GVariant*, gpointer self) noexcept {
  const std::string_view name = signal;
  if (name != "StatusNotifierHostRegistered" && name != "StatusNotifierHostUnregistered") return;
  guarded("tray host watch", [&] { static_cast<StatusNotifierHostWatch*>(self)->read_host_registered(); });
}

// Answers come in the order asked, so the last one is the watcher's latest word.
void StatusNotifierHostWatch::read_host_registered() {
  g_dbus_connection_call(bus_.get(), kWatcher, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", kWatcher, "IsStatusNotifierHostRegistered"), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NONE, -1, reads_.get(), &StatusNotifierHostWatch::on_host_registered_read,
                         this);
}

void StatusNotifierHostWatch::on_host_registered_read(GObject* bus, GAsyncResult* result, gpointer self) noexcept {
  GErrorSlot error;
  GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, error.out()));
  // A cancelled read belongs to a watcher that has gone, perhaps with this watch.
  if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  guarded("tray host watch", [&] {
    gboolean registered = FALSE;
    if (reply) {
      GVariant* inner = nullptr;
      g_variant_get(reply.get(), "(v)", &inner);
      GVariantPtr value(inner);
      if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_BOOLEAN)) registered = g_variant_get_boolean(value.get());
    }
    // A watcher that cannot say shows nothing as far as anyone can tell.
    static_cast<StatusNotifierHostWatch*>(self)->set(registered);
  });
}

void StatusNotifierHostWatch::set(bool registered) {
  if (host_registered_ == registered) return;
  host_registered_ = registered;
  if (changed_) changed_();
}

}  // namespace corvanta::linux_platform
