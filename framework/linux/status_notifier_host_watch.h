// Whether a StatusNotifierItem host is there to show an item: org.kde.StatusNotifierWatcher on the session
// bus with a host registered (its IsStatusNotifierHostRegistered, followed through the watcher's
// StatusNotifierHostRegistered and StatusNotifierHostUnregistered). A watcher alone shows nothing: a KDE
// daemon keeps one in sessions whose panel does not speak StatusNotifierItem. The bus is only ever asked
// asynchronously; `changed` runs on the main context that was the thread's default at construction.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <optional>

#include "gtk_owners.h"

namespace corvanta::linux_platform {

class StatusNotifierHostWatch {
 public:
  StatusNotifierHostWatch(GDBusConnection* bus, std::function<void()> changed);
  ~StatusNotifierHostWatch();
  StatusNotifierHostWatch(const StatusNotifierHostWatch&) = delete;
  StatusNotifierHostWatch& operator=(const StatusNotifierHostWatch&) = delete;

  // Unknown until the bus has answered for the first time.
  std::optional<bool> host_registered() const { return host_registered_; }

 private:
  static void on_watcher_appeared(GDBusConnection*, const gchar* name, const gchar* owner, gpointer self) noexcept;
  static void on_watcher_vanished(GDBusConnection*, const gchar* name, gpointer self) noexcept;
  static void on_host_signal(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* interface,
                             const gchar* signal, GVariant* parameters, gpointer self) noexcept;
  static void on_host_registered_read(GObject* bus, GAsyncResult* result, gpointer self) noexcept;

  void read_host_registered();
  void set(bool registered);

  GObjectPtr<GDBusConnection> bus_;
  std::function<void()> changed_;
  std::optional<bool> host_registered_;
  // Reads of the watcher that is there now; cancelled when it goes.
  GObjectPtr<GCancellable> reads_;
  guint name_watch_ = 0;
  guint host_signals_ = 0;
};

}  // namespace corvanta::linux_platform
