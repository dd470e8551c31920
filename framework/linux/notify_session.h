// The connection to the notification server: its calls and signals are handled on a daemon worker of
// their own, so that neither a click nor a server that is slow to answer depends on the UI thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corvanta/framework/toast_platform.h"
#include "daemon_worker.h"
#include "notify_activation_handlers.h"
#include "notify_toast_content.h"

namespace corvanta::linux_platform {

class NotificationSession {
 public:
  // Starts the D-Bus thread, which connects; returns at once. A call that the server leaves unanswered
  // fails after `call_timeout`.
  explicit NotificationSession(std::chrono::milliseconds call_timeout);
  // Calls still waiting for the server are answered with a failure first. May run on the D-Bus thread
  // (a completion that held the last reference).
  ~NotificationSession();
  NotificationSession(const NotificationSession&) = delete;
  NotificationSession& operator=(const NotificationSession&) = delete;

  // True once the D-Bus thread found no session bus to connect to.
  bool connection_failed() const { return connection_failed_; }

  // Any thread; returns at once. Asks the server on the D-Bus thread and hands the outcome to `shown`
  // there. Each later ActionInvoked(id, "default") for the notification runs `handlers` on the D-Bus
  // thread, until the server reports it closed or the server is replaced.
  void notify(ToastContent content, std::string app_id, std::shared_ptr<const ToastActivationHandlers> handlers,
              fw::ToastShown shown);

 private:
  struct Shown {
    std::shared_ptr<const ToastActivationHandlers> handlers;
    std::optional<std::string> arguments;
    std::string server;  // the unique bus name of the server that showed it
  };
  struct NotifyCall;
  using NotifyCallPtr = std::shared_ptr<NotifyCall>;
  class Unstarted;

  // D-Bus thread from here on.
  void subscribe();
  void on_action_invoked(std::uint32_t id);
  void on_closed(std::uint32_t id);
  void on_server_changed(const std::string& old_owner);
  void start_notify(const NotifyCallPtr& call);
  void on_capabilities(const NotifyCallPtr& call, CallEnd end, GObject* source, GAsyncResult* result);
  void send_notify(const NotifyCallPtr& call, bool body_markup);
  void on_notify_answer(const NotifyCallPtr& call, CallEnd end, GObject* source, GAsyncResult* result);
  // Nothing of the session is touched after the caller's completion ran: it may have released it.
  void finish(const NotifyCallPtr& call, std::optional<std::uint32_t> id, const std::string& server,
              const std::string& failure);

  const std::chrono::milliseconds call_timeout_;
  std::atomic<bool> connection_failed_ = false;
  std::map<std::uint32_t, Shown> shown_;
  // While a Notify call is unanswered, a click on its id, or its closing, may arrive before its answer:
  // they wait here until the answer tells whose they are.
  int notify_calls_in_flight_ = 0;
  std::vector<std::uint32_t> early_actions_;
  std::vector<std::uint32_t> early_closes_;
  std::optional<bool> body_markup_;
  // Last, so that it stops (and answers the waiting calls) while everything above still stands.
  DaemonWorker worker_;
};

}  // namespace corvanta::linux_platform
