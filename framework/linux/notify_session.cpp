#include "notify_session.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "notification_text_bound.h"

namespace corvanta::linux_platform {
namespace {

constexpr const char* kServer = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr const char* kDefaultAction = "default";
// Servers that never report a notification closed would otherwise let the handlers pile up; the oldest
// go first (ids grow), like the oldest toasts of a crowded notification centre.
constexpr std::size_t kMaxShown = 256;

}  // namespace

struct NotificationSession::NotifyCall {
  NotificationSession* session;
  ToastContent content;
  std::string app_id;
  std::shared_ptr<const ToastActivationHandlers> handlers;
  fw::ToastShown shown;
};

NotificationSession::NotificationSession(std::chrono::milliseconds call_timeout)
    : call_timeout_ms_(static_cast<int>(call_timeout.count())),
      context_(g_main_context_new()),
      loop_(g_main_loop_new(context_.get(), FALSE)),
      cancellable_(g_cancellable_new()) {
  std::promise<void> connected;
  auto ready = connected.get_future();
  // The thread owns the promise, so that setting it cannot race with this frame's end.
  thread_ = std::thread([this, connected = std::move(connected)]() mutable { run_signal_thread(connected); });
  ready.wait();
}

NotificationSession::~NotificationSession() {
  // Stopped from inside the loop: a quit before g_main_loop_run() began would be lost.
  if (bus_) run_on_dbus_thread([this] { stop(); });
  thread_.join();
  // The loop has stopped, so no signal can reach this object any more.
  for (guint id : subscriptions_) g_dbus_connection_signal_unsubscribe(bus_.get(), id);
  if (bus_) g_dbus_connection_close_sync(bus_.get(), nullptr, nullptr);
}

// D-Bus thread. Waiting calls end as cancelled; the loop ends with the last of them.
void NotificationSession::stop() {
  bool idle = false;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    idle = notify_calls_in_flight_ == 0;
  }
  g_cancellable_cancel(cancellable_.get());
  if (idle) g_main_loop_quit(loop_.get());
}

// Tasks run in the order posted, each on the D-Bus thread.
void NotificationSession::run_on_dbus_thread(std::function<void()> task) {
  GSourcePtr source(g_idle_source_new());
  g_source_set_callback(
      source.get(),
      [](gpointer data) -> gboolean {
        try {
          (*static_cast<std::function<void()>*>(data))();
        } catch (...) {
          // Nothing may unwind into GLib; each task answers its own failures.
        }
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(task)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_source_attach(source.get(), context_.get());
}

void NotificationSession::run_signal_thread(std::promise<void>& connected) {
  g_main_context_push_thread_default(context_.get());
  GErrorSlot error;
  GCharPtr address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
  if (address) {
    // A connection of our own: its signals are dispatched to this thread's context only.
    bus_.reset(g_dbus_connection_new_for_address_sync(
        address.get(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, error.out()));
  }
  if (bus_) {
    subscribe();
  } else {
    connection_error_ = "no session bus: " + error.message();
  }
  connected.set_value();
  if (bus_) g_main_loop_run(loop_.get());
  g_main_context_pop_thread_default(context_.get());
}

// Runs on the signal thread: subscriptions deliver to the thread-default context of their creator.
void NotificationSession::subscribe() {
  const auto none = G_DBUS_SIGNAL_FLAGS_NONE;
  subscriptions_.push_back(g_dbus_connection_signal_subscribe(bus_.get(), kServer, kInterface, "ActionInvoked", kPath,
                                                              nullptr, none, on_signal, this, nullptr));
  subscriptions_.push_back(g_dbus_connection_signal_subscribe(bus_.get(), kServer, kInterface, "NotificationClosed",
                                                              kPath, nullptr, none, on_signal, this, nullptr));
  subscriptions_.push_back(
      g_dbus_connection_signal_subscribe(bus_.get(), "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                                         "/org/freedesktop/DBus", kServer, none, on_signal, this, nullptr));
}

void NotificationSession::on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
                                    GVariant* parameters, gpointer self) {
  auto* session = static_cast<NotificationSession*>(self);
  try {
    if (std::strcmp(signal, "ActionInvoked") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
      guint32 id = 0;
      const gchar* action = nullptr;
      g_variant_get(parameters, "(u&s)", &id, &action);
      if (std::strcmp(action, kDefaultAction) == 0) session->on_action_invoked(id);
    } else if (std::strcmp(signal, "NotificationClosed") == 0 &&
               g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
      guint32 id = 0;
      guint32 reason = 0;
      g_variant_get(parameters, "(uu)", &id, &reason);
      session->on_closed(id);
    } else if (std::strcmp(signal, "NameOwnerChanged") == 0 &&
               g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sss)"))) {
      const gchar* old_owner = nullptr;
      g_variant_get(parameters, "(&s&s&s)", nullptr, &old_owner, nullptr);
      session->on_server_changed(old_owner);
    }
  } catch (...) {
    // A click that cannot be handled is dropped; nothing may unwind into GDBus.
  }
}

void NotificationSession::on_action_invoked(std::uint32_t id) {
  Shown shown;
  {
    std::lock_guard lock(mutex_);
    auto it = shown_.find(id);
    if (it == shown_.end()) {
      if (notify_calls_in_flight_ > 0) early_actions_.push_back(id);
      return;
    }
    shown = it->second;
  }
  shown.handlers->run(shown.arguments);
}

void NotificationSession::on_closed(std::uint32_t id) {
  std::lock_guard lock(mutex_);
  shown_.erase(id);
}

// A new server (or none) knows nothing of the notifications of the old one. The change may be seen
// after a new server already answered a Notify, so only the old server's notifications go.
void NotificationSession::on_server_changed(const std::string& old_owner) {
  std::lock_guard lock(mutex_);
  std::erase_if(shown_, [&](const auto& entry) { return entry.second.server == old_owner; });
  body_markup_.reset();
}

void NotificationSession::notify(ToastContent content, std::string app_id,
                                 std::shared_ptr<const ToastActivationHandlers> handlers, fw::ToastShown shown) {
  if (!bus_) return shown(fw::Error{connection_error_});
  {
    std::lock_guard lock(mutex_);
    ++notify_calls_in_flight_;
  }
  auto call = std::make_shared<NotifyCall>(
      NotifyCall{this, std::move(content), std::move(app_id), std::move(handlers), std::move(shown)});
  run_on_dbus_thread([call]() mutable {
    auto owned = std::make_unique<NotifyCall>(std::move(*call));
    owned->session->start_notify(std::move(owned));
  });
}

// Servers that advertise "body-markup" read the body as markup, so plain text must be escaped for them;
// the answer is asked once per server.
void NotificationSession::start_notify(std::unique_ptr<NotifyCall> call) {
  std::optional<bool> body_markup;
  bool stopping = false;
  {
    std::lock_guard lock(mutex_);
    body_markup = body_markup_;
    stopping = stopping_;
  }
  if (stopping) return finish(std::move(call), std::nullopt, "", "the notification session is closing");
  if (body_markup) return send_notify(std::move(call), *body_markup);
  g_dbus_connection_call(bus_.get(), kServer, kPath, kInterface, "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"),
                         G_DBUS_CALL_FLAGS_NONE, call_timeout_ms_, cancellable_.get(), on_capabilities,
                         call.release());
}

void NotificationSession::on_capabilities(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<NotifyCall> call(static_cast<NotifyCall*>(data));
  NotificationSession& session = *call->session;
  try {
    GErrorSlot error;
    GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error.out()));
    // A server that let this call time out is hung: a Notify would only wait as long again.
    if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
        g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED))
      return session.finish(std::move(call), std::nullopt, "", error.message());
    bool markup = false;
    if (reply) {
      GVariantPtr capabilities(g_variant_get_child_value(reply.get(), 0));
      GVariantIter iter;
      g_variant_iter_init(&iter, capabilities.get());
      const gchar* capability = nullptr;
      while (g_variant_iter_next(&iter, "&s", &capability))
        markup = markup || std::strcmp(capability, "body-markup") == 0;
      std::lock_guard lock(session.mutex_);
      session.body_markup_ = markup;
    }
    session.send_notify(std::move(call), markup);
  } catch (...) {
    if (call) session.finish(std::move(call), std::nullopt, "", "the notification could not be sent");
  }
}

void NotificationSession::send_notify(std::unique_ptr<NotifyCall> call, bool body_markup) {
  const std::string summary = bounded_notification_text(call->content.summary);
  std::string body = bounded_notification_text(call->content.body);
  if (body_markup) body = GCharPtr(g_markup_escape_text(body.c_str(), -1)).get();

  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&actions, "s", kDefaultAction);
  g_variant_builder_add(&actions, "s", "Open");
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(call->app_id.c_str()));
  g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(1));
  // A message of our own rather than a plain call: its answer tells which server showed the notification.
  GObjectPtr<GDBusMessage> message(g_dbus_message_new_method_call(kServer, kPath, kInterface, "Notify"));
  g_dbus_message_set_body(message.get(), g_variant_new("(susssasa{sv}i)", call->app_id.c_str(), 0u, "",
                                                       summary.c_str(), body.c_str(), &actions, &hints, -1));
  g_dbus_connection_send_message_with_reply(bus_.get(), message.get(), G_DBUS_SEND_MESSAGE_FLAGS_NONE,
                                            call_timeout_ms_, nullptr, cancellable_.get(), on_notify_answer,
                                            call.release());
}

void NotificationSession::on_notify_answer(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<NotifyCall> call(static_cast<NotifyCall*>(data));
  NotificationSession& session = *call->session;
  try {
    GErrorSlot error;
    GObjectPtr<GDBusMessage> answer(
        g_dbus_connection_send_message_with_reply_finish(G_DBUS_CONNECTION(source), result, error.out()));
    if (!answer || g_dbus_message_to_gerror(answer.get(), error.out()))
      return session.finish(std::move(call), std::nullopt, "", error.message());
    GVariant* body = g_dbus_message_get_body(answer.get());
    if (body == nullptr || !g_variant_is_of_type(body, G_VARIANT_TYPE("(u)")))
      return session.finish(std::move(call), std::nullopt, "", "unexpected answer to Notify");
    guint32 id = 0;
    g_variant_get(body, "(u)", &id);
    const gchar* sender = g_dbus_message_get_sender(answer.get());
    session.finish(std::move(call), id, sender ? sender : "", "");
  } catch (...) {
    if (call) session.finish(std::move(call), std::nullopt, "", "the notification could not be sent");
  }
}

// D-Bus thread: records a shown notification, replays a click that arrived before its answer, and hands
// the outcome to the caller.
void NotificationSession::finish(std::unique_ptr<NotifyCall> call, std::optional<std::uint32_t> id,
                                 const std::string& server, const std::string& failure) {
  bool clicked_early = false;
  bool last_before_stop = false;
  {
    std::lock_guard lock(mutex_);
    --notify_calls_in_flight_;
    if (id) {
      shown_[*id] = Shown{call->handlers, call->content.launch, server};
      if (shown_.size() > kMaxShown) shown_.erase(shown_.begin());
      clicked_early = std::find(early_actions_.begin(), early_actions_.end(), *id) != early_actions_.end();
      std::erase(early_actions_, *id);
    }
    if (notify_calls_in_flight_ == 0) {
      early_actions_.clear();
      last_before_stop = stopping_;
    }
  }
  if (clicked_early) run_on_dbus_thread([this, id = *id] { on_action_invoked(id); });
  fw::Status status;
  if (!id) status = fw::Error{"the notification server did not show the notification: " + failure};
  try {
    call->shown(std::move(status));
  } catch (...) {
    // The caller's completion failed; the call itself is over.
  }
  if (last_before_stop) g_main_loop_quit(loop_.get());
}

}  // namespace corvanta::linux_platform
