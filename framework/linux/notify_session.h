// The connection to the notification server: a private session-bus connection whose calls and signals
// are handled on a thread of its own, so that neither a click nor a server that is slow to answer
// depends on the UI thread.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "corvanta/framework/result.h"
#include "corvanta/framework/toast_platform.h"
#include "glib_owners.h"
#include "notify_activation_handlers.h"
#include "notify_toast_content.h"

namespace corvanta::linux_platform {

class NotificationSession {
 public:
  // Connects and starts the D-Bus thread; connection_error() tells whether that failed. A call that
  // the server leaves unanswered fails after `call_timeout`.
  explicit NotificationSession(std::chrono::milliseconds call_timeout);
  // Calls still waiting for the server are cancelled and answered with a failure first.
  ~NotificationSession();
  NotificationSession(const NotificationSession&) = delete;
  NotificationSession& operator=(const NotificationSession&) = delete;

  // Empty when connected.
  const std::string& connection_error() const { return connection_error_; }

  // Any thread; returns at once. Asks the server on the D-Bus thread and hands the outcome to `shown`
  // there (without a connection, at once on the calling thread). Each later ActionInvoked(id, "default")
  // for the notification runs `handlers` on the D-Bus thread, until the server reports it closed.
  void notify(ToastContent content, std::string app_id, std::shared_ptr<const ToastActivationHandlers> handlers,
              fw::ToastShown shown);

 private:
  struct Shown {
    std::shared_ptr<const ToastActivationHandlers> handlers;
    std::optional<std::string> arguments;
    std::string server;  // the unique bus name of the server that showed it
  };
  struct NotifyCall;

  void run_signal_thread(std::promise<void>& connected);
  void subscribe();
  void run_on_dbus_thread(std::function<void()> task);
  static void on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
                        GVariant* parameters, gpointer self);
  void on_action_invoked(std::uint32_t id);
  void on_closed(std::uint32_t id);
  void on_server_changed(const std::string& old_owner);

  void start_notify(std::unique_ptr<NotifyCall> call);
  static void on_capabilities(GObject* source, GAsyncResult* result, gpointer call);
  void send_notify(std::unique_ptr<NotifyCall> call, bool body_markup);
  static void on_notify_answer(GObject* source, GAsyncResult* result, gpointer call);
  void finish(std::unique_ptr<NotifyCall> call, std::optional<std::uint32_t> id, const std::string& server,
              const std::string& failure);
  void stop();

  const int call_timeout_ms_;
  GMainContextPtr context_;
  GMainLoopPtr loop_;
  GObjectPtr<GDBusConnection> bus_;
  GObjectPtr<GCancellable> cancellable_;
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
  bool stopping_ = false;
};

}  // namespace corvanta::linux_platform
