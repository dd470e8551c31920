// The connection to the notification server: a private session-bus connection whose signals are
// received on a thread of its own, so that a click is handled even while the UI thread is busy.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "corvanta/framework/result.h"
#include "notify_activation_handlers.h"
#include "notify_toast_content.h"
#include "glib_owners.h"

namespace corvanta::linux_platform {

class NotificationSession {
 public:
  // Connects and starts the signal thread; connection_error() tells whether that failed.
  NotificationSession();
  ~NotificationSession();
  NotificationSession(const NotificationSession&) = delete;
  NotificationSession& operator=(const NotificationSession&) = delete;

  // Empty when connected.
  const std::string& connection_error() const { return connection_error_; }

  // Any thread. Shows the notification; each later ActionInvoked(id, "default")
  // for it runs `handlers` on the signal thread, until the server reports it closed.
  fw::Status notify(const ToastContent& content, const std::string& app_id,
                    std::shared_ptr<const ToastActivationHandlers> handlers);

 private:
  struct Shown {
    std::shared_ptr<const ToastActivationHandlers> handlers;
    std::optional<std::string> arguments;
    std::string server;  // the unique bus name of the server that showed it
  };

  void run_signal_thread(std::promise<void>& connected);
  void subscribe();
  static void on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
                        GVariant* parameters, gpointer self);
  void on_action_invoked(std::uint32_t id);
  void on_closed(std::uint32_t id);
  void on_server_changed(const std::string& old_owner);
  void post_action(std::uint32_t id);
  bool server_reads_body_markup();
  GVariantPtr call_notify(GVariant* arguments, std::string& server, GErrorSlot& error);

  GMainContextPtr context_;
  GMainLoopPtr loop_;
  GObjectPtr<GDBusConnection> bus_;
  std::string connection_error_;
  std::vector<guint> subscriptions_;
  std::thread thread_;

  std::mutex mutex_;
  std::map<std::uint32_t, Shown> shown_;
  // While a Notify call is unanswered, a click on its id may arrive before its answer: such clicks wait
  // here until the answer tells whose they are.
  int notify_calls_in_flight_ = 0;
  std::vector<std::uint32_t> early_actions_;
  std::optional<bool> body_markup_;
};

}  // namespace corvanta::linux_platform
