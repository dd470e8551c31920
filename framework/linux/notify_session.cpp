#include "notify_session.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "glib_owners.h"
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

// GLib's own words for a call that timed out, as the caller has always been told.
std::string failure_text(CallEnd end) {
  switch (end) {
    case CallEnd::timed_out:
      return "Timeout was reached";
    case CallEnd::owner_changed:
      return "the notification server left the bus";
    case CallEnd::stopped:
    case CallEnd::answered:
      break;
  }
  return "the notification session is closing";
}

bool contains(const std::vector<std::uint32_t>& ids, std::uint32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

struct NotificationSession::NotifyCall {
  ToastContent content;
  std::string app_id;
  std::shared_ptr<const ToastActivationHandlers> handlers;
  fw::ToastShown shown;
};

NotificationSession::NotificationSession(std::chrono::milliseconds call_timeout)
    : call_timeout_(call_timeout),
      worker_(kServer, [this](const std::string& old_owner, const std::string&) { on_server_changed(old_owner); }) {
  worker_.post([this] { subscribe(); });
}

NotificationSession::~NotificationSession() = default;

void NotificationSession::subscribe() {
  if (!worker_.bus()) {
    connection_failed_ = true;
    return;
  }
  worker_.subscribe(kInterface, "ActionInvoked", kPath, [this](const gchar*, GVariant* parameters) {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) return;
    guint32 id = 0;
    const gchar* action = nullptr;
    g_variant_get(parameters, "(u&s)", &id, &action);
    if (std::strcmp(action, kDefaultAction) == 0) on_action_invoked(id);
  });
  worker_.subscribe(kInterface, "NotificationClosed", kPath, [this](const gchar*, GVariant* parameters) {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) return;
    guint32 id = 0;
    guint32 reason = 0;
    g_variant_get(parameters, "(uu)", &id, &reason);
    on_closed(id);
  });
}

void NotificationSession::on_action_invoked(std::uint32_t id) {
  auto it = shown_.find(id);
  if (it == shown_.end()) {
    if (notify_calls_in_flight_ > 0) early_actions_.push_back(id);
    return;
  }
  // A copy: a handler may show another notification, and the map may change meanwhile.
  const Shown shown = it->second;
  shown.handlers->run(shown.arguments);
}

void NotificationSession::on_closed(std::uint32_t id) {
  if (shown_.erase(id) == 0 && notify_calls_in_flight_ > 0) early_closes_.push_back(id);
}

// A new server (or none) knows nothing of the notifications of the old one. The change may be seen
// after a new server already answered a Notify, so only the old server's notifications go. A question
// still waiting for the old server's answer has already ended.
void NotificationSession::on_server_changed(const std::string& old_owner) {
  std::erase_if(shown_, [&](const auto& entry) { return entry.second.server == old_owner; });
  body_markup_.reset();
}

// Answers a notification that the D-Bus thread never took up (it was stopping) when it is released.
class NotificationSession::Unstarted {
 public:
  explicit Unstarted(NotifyCallPtr call) : call_(std::move(call)) {}
  Unstarted(const Unstarted&) = delete;
  Unstarted& operator=(const Unstarted&) = delete;
  ~Unstarted() {
    if (call_) call_->shown(fw::Error{"the notification server did not show the notification: " +
                                      failure_text(CallEnd::stopped)});
  }
  NotifyCallPtr take() { return std::move(call_); }

 private:
  NotifyCallPtr call_;
};

void NotificationSession::notify(ToastContent content, std::string app_id,
                                 std::shared_ptr<const ToastActivationHandlers> handlers, fw::ToastShown shown) {
  auto unstarted = std::make_shared<Unstarted>(std::make_shared<NotifyCall>(
      NotifyCall{std::move(content), std::move(app_id), std::move(handlers), std::move(shown)}));
  worker_.post([this, unstarted] {
    ++notify_calls_in_flight_;
    start_notify(unstarted->take());
  });
}

// Servers that advertise "body-markup" read the body as markup, so plain text must be escaped for them;
// the answer is asked once per server.
void NotificationSession::start_notify(const NotifyCallPtr& call) {
  if (!worker_.bus()) return finish(call, std::nullopt, "", worker_.connection_error());
  if (body_markup_) return send_notify(call, *body_markup_);
  worker_.call(
      call_timeout_,
      [bus = worker_.bus()](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
        g_dbus_connection_call(bus, kServer, kPath, kInterface, "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"),
                               G_DBUS_CALL_FLAGS_NONE, G_MAXINT, cancellable, callback, data);
      },
      [this, call](CallEnd end, GObject* source, GAsyncResult* result) { on_capabilities(call, end, source, result); });
}

void NotificationSession::on_capabilities(const NotifyCallPtr& call, CallEnd end, GObject* source,
                                          GAsyncResult* result) {
  // The server that was asked was replaced: its answer would describe the old one, so the new one is asked.
  if (end == CallEnd::owner_changed) return start_notify(call);
  // A server that let this call time out is hung: a Notify would only wait as long again.
  if (end != CallEnd::answered) return finish(call, std::nullopt, "", failure_text(end));
  GErrorSlot error;
  GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error.out()));
  if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_TIMED_OUT))
    return finish(call, std::nullopt, "", error.message());
  bool markup = false;
  if (reply) {
    GVariantPtr capabilities(g_variant_get_child_value(reply.get(), 0));
    GVariantIter iter;
    g_variant_iter_init(&iter, capabilities.get());
    const gchar* capability = nullptr;
    while (g_variant_iter_next(&iter, "&s", &capability))
      markup = markup || std::strcmp(capability, "body-markup") == 0;
    body_markup_ = markup;
  }
  send_notify(call, markup);
}

void NotificationSession::send_notify(const NotifyCallPtr& call, bool body_markup) {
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
  worker_.call(
      call_timeout_,
      [bus = worker_.bus(), message = message.get()](GCancellable* cancellable, GAsyncReadyCallback callback,
                                                     gpointer data) {
        g_dbus_connection_send_message_with_reply(bus, message, G_DBUS_SEND_MESSAGE_FLAGS_NONE, G_MAXINT, nullptr,
                                                  cancellable, callback, data);
      },
      [this, call](CallEnd end, GObject* source, GAsyncResult* result) {
        on_notify_answer(call, end, source, result);
      });
}

void NotificationSession::on_notify_answer(const NotifyCallPtr& call, CallEnd end, GObject* source,
                                           GAsyncResult* result) {
  if (end != CallEnd::answered) return finish(call, std::nullopt, "", failure_text(end));
  GErrorSlot error;
  GObjectPtr<GDBusMessage> answer(
      g_dbus_connection_send_message_with_reply_finish(G_DBUS_CONNECTION(source), result, error.out()));
  if (!answer || g_dbus_message_to_gerror(answer.get(), error.out()))
    return finish(call, std::nullopt, "", error.message());
  GVariant* body = g_dbus_message_get_body(answer.get());
  if (body == nullptr || !g_variant_is_of_type(body, G_VARIANT_TYPE("(u)")))
    return finish(call, std::nullopt, "", "unexpected answer to Notify");
  guint32 id = 0;
  g_variant_get(body, "(u)", &id);
  const gchar* sender = g_dbus_message_get_sender(answer.get());
  finish(call, id, sender ? sender : "", "");
}

// Records a shown notification (unless the server closed it before answering), replays a click that
// arrived before its answer, and hands the outcome to the caller.
void NotificationSession::finish(const NotifyCallPtr& call, std::optional<std::uint32_t> id,
                                 const std::string& server, const std::string& failure) {
  --notify_calls_in_flight_;
  if (id) {
    if (!contains(early_closes_, *id)) {
      shown_[*id] = Shown{call->handlers, call->content.launch, server};
      if (shown_.size() > kMaxShown) shown_.erase(shown_.begin());
    }
    // Clicked before the answer came: the person saw it, so it still opens, even if it has closed since.
    if (contains(early_actions_, *id)) {
      worker_.post([handlers = call->handlers, arguments = call->content.launch] { handlers->run(arguments); });
    }
    std::erase(early_actions_, *id);
    std::erase(early_closes_, *id);
  }
  if (notify_calls_in_flight_ == 0) {
    early_actions_.clear();
    early_closes_.clear();
  }
  fw::Status status;
  if (!id) status = fw::Error{"the notification server did not show the notification: " + failure};
  auto shown = std::move(call->shown);
  call->shown = nullptr;
  shown(std::move(status));
}

}  // namespace corvanta::linux_platform
