#include "notify_session.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace corvanta::linux_platform {
namespace {

constexpr const char* kServer = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr const char* kDefaultAction = "default";
// Long enough for a server started on demand, short enough not to freeze the UI thread for long.
constexpr int kCallTimeoutMs = 5000;
// Servers that never report a notification closed would otherwise let the handlers pile up; the oldest
// go first (ids grow), like the oldest toasts of a crowded notification centre.
constexpr std::size_t kMaxShown = 256;

}  // namespace

NotificationSession::NotificationSession()
    : context_(g_main_context_new()), loop_(g_main_loop_new(context_.get(), FALSE)) {
  std::promise<void> connected;
  auto ready = connected.get_future();
  // The thread owns the promise, so that setting it cannot race with this frame's end.
  thread_ = std::thread([this, connected = std::move(connected)]() mutable { run_signal_thread(connected); });
  ready.wait();
}

NotificationSession::~NotificationSession() {
  // Quit from inside the loop: a quit before g_main_loop_run() began would be lost.
  GSourcePtr stop(g_idle_source_new());
  g_source_set_callback(
      stop.get(),
      [](gpointer loop) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      loop_.get(), nullptr);
  g_source_attach(stop.get(), context_.get());
  thread_.join();
  // The loop has stopped, so no signal can reach this object any more.
  for (guint id : subscriptions_) g_dbus_connection_signal_unsubscribe(bus_.get(), id);
  if (bus_) g_dbus_connection_close_sync(bus_.get(), nullptr, nullptr);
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

// Replays a click that arrived before its Notify answer, on the signal thread like every other.
void NotificationSession::post_action(std::uint32_t id) {
  struct Task {
    NotificationSession* session;
    std::uint32_t id;
  };
  GSourcePtr source(g_idle_source_new());
  g_source_set_callback(
      source.get(),
      [](gpointer data) -> gboolean {
        auto* task = static_cast<Task*>(data);
        try {
          task->session->on_action_invoked(task->id);
        } catch (...) {
        }
        return G_SOURCE_REMOVE;
      },
      new Task{this, id}, [](gpointer data) { delete static_cast<Task*>(data); });
  g_source_attach(source.get(), context_.get());
}

// Servers that advertise "body-markup" read the body as markup, so plain text must be escaped for them.
bool NotificationSession::server_reads_body_markup() {
  {
    std::lock_guard lock(mutex_);
    if (body_markup_) return *body_markup_;
  }
  GVariantPtr reply(g_dbus_connection_call_sync(bus_.get(), kServer, kPath, kInterface, "GetCapabilities", nullptr,
                                                G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
                                                nullptr));
  if (!reply) return false;
  bool markup = false;
  GVariantPtr capabilities(g_variant_get_child_value(reply.get(), 0));
  GVariantIter iter;
  g_variant_iter_init(&iter, capabilities.get());
  const gchar* capability = nullptr;
  while (g_variant_iter_next(&iter, "&s", &capability)) markup = markup || std::strcmp(capability, "body-markup") == 0;
  std::lock_guard lock(mutex_);
  body_markup_ = markup;
  return markup;
}

// Notify, answered by `server`: the answer's sender, which the answer of a plain call does not tell.
GVariantPtr NotificationSession::call_notify(GVariant* arguments, std::string& server, GErrorSlot& error) {
  GObjectPtr<GDBusMessage> call(g_dbus_message_new_method_call(kServer, kPath, kInterface, "Notify"));
  g_dbus_message_set_body(call.get(), arguments);
  GObjectPtr<GDBusMessage> answer(g_dbus_connection_send_message_with_reply_sync(
      bus_.get(), call.get(), G_DBUS_SEND_MESSAGE_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr, error.out()));
  if (!answer || g_dbus_message_to_gerror(answer.get(), error.out())) return nullptr;
  GVariant* body = g_dbus_message_get_body(answer.get());
  if (body == nullptr || !g_variant_is_of_type(body, G_VARIANT_TYPE("(u)"))) {
    g_set_error_literal(error.out(), G_DBUS_ERROR, G_DBUS_ERROR_INVALID_SIGNATURE, "unexpected answer to Notify");
    return nullptr;
  }
  const gchar* sender = g_dbus_message_get_sender(answer.get());
  server = sender ? sender : "";
  return GVariantPtr(g_variant_ref(body));
}

fw::Status NotificationSession::notify(const ToastContent& content, const std::string& app_id,
                                       std::shared_ptr<const ToastActivationHandlers> handlers) {
  if (!bus_) return fw::Error{connection_error_};
  std::string body = content.body;
  if (server_reads_body_markup()) body = GCharPtr(g_markup_escape_text(body.c_str(), -1)).get();

  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&actions, "s", kDefaultAction);
  g_variant_builder_add(&actions, "s", "Open");
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(app_id.c_str()));
  g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(1));
  GVariant* arguments = g_variant_new("(susssasa{sv}i)", app_id.c_str(), 0u, "", content.summary.c_str(), body.c_str(),
                                      &actions, &hints, -1);

  {
    std::lock_guard lock(mutex_);
    ++notify_calls_in_flight_;
  }
  GErrorSlot error;
  std::string server;
  GVariantPtr reply = call_notify(arguments, server, error);
  guint32 id = 0;
  if (reply) g_variant_get(reply.get(), "(u)", &id);
  bool clicked_early = false;
  {
    std::lock_guard lock(mutex_);
    --notify_calls_in_flight_;
    if (reply) {
      shown_[id] = Shown{std::move(handlers), content.launch, std::move(server)};
      if (shown_.size() > kMaxShown) shown_.erase(shown_.begin());
      clicked_early = std::find(early_actions_.begin(), early_actions_.end(), id) != early_actions_.end();
      std::erase(early_actions_, id);
    }
    if (notify_calls_in_flight_ == 0) early_actions_.clear();
  }
  if (!reply) return fw::Error{"the notification server refused the notification: " + error.message()};
  if (clicked_early) post_action(id);
  return {};
}

}  // namespace corvanta::linux_platform
