#include "fake_notification_server.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>

namespace corvanta::linux_platform::testing_server {
namespace {

// One string serves both as the bus name requested and as the interface the signals are emitted
// on.
constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// Only what the fake serves is described: Notify with its eight inputs and id output,
// GetCapabilities, and the two signals it can emit.
constexpr const char* kIntrospection = R"(<node>
 <interface name="org.freedesktop.Notifications">
  <method name="Notify"><arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
   <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
   <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/></method>
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
 </interface>
</node>)";

}  // namespace

FakeNotificationServer::FakeNotificationServer(ServerOptions options)
    : options_(options), context_(g_main_context_new()), loop_(g_main_loop_new(context_, FALSE)) {
  // The promise moves into the thread and is fulfilled once the name request has its answer, so
  // owns_name_ is settled when the constructor returns, even though the loop may not have started
  // yet.
  std::promise<void> ready;
  auto started = ready.get_future();
  thread_ = std::thread([this, ready = std::move(ready)]() mutable {
    // context_ is made this thread's default before registering, so the object's method calls are
    // delivered here and run by loop_.
    g_main_context_push_thread_default(context_);
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    // This is a connection of its own, with flags that make it authenticate and register as an
    // ordinary bus client.
    bus_ = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    // Only method calls are handled, and this is passed as user data so that on_method gets the
    // server back.
    static const GDBusInterfaceVTable vtable = {on_method, nullptr, nullptr, {}};
    registration_ =
        g_dbus_connection_register_object(bus_, kPath, node->interfaces[0], &vtable, this, nullptr, nullptr);
    g_dbus_node_info_unref(node);
    // DBUS_NAME_FLAG_DO_NOT_QUEUE: fail at once if another server has the name; or else wait in line.
    GVariant* reply = g_dbus_connection_call_sync(
        bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", kName, options_.queue_for_name ? 0u : 4u), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    guint32 result = 0;
    if (reply != nullptr) {
      g_variant_get(reply, "(u)", &result);
      g_variant_unref(reply);
    }
    // RequestName answers 1 when the name is now held and 2 when the caller is queued. A queue
    // place counts only if queue_for_name asked for one, and a failed call leaves result at 0,
    // which means no name.
    owns_name_ = result == 1 || (options_.queue_for_name && result == 2);
    ready.set_value();
    // Without the name nothing would reach the object, so the thread ends at once; join in the
    // destructor then returns even though the idle source never runs.
    if (owns_name_) g_main_loop_run(loop_);
    g_main_context_pop_thread_default(context_);
    if (error != nullptr) g_error_free(error);
  });
  started.wait();
}

FakeNotificationServer::~FakeNotificationServer() {
  // Quit from inside the loop: a quit before g_main_loop_run() began would be lost.
  GSource* stop = g_idle_source_new();
  g_source_set_callback(
      stop,
      [](gpointer loop) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      loop_, nullptr);
  g_source_attach(stop, context_);
  g_source_unref(stop);
  // The thread is joined before any teardown, so no handler can be running while the connection is
  // unregistered and closed.
  thread_.join();
  // Each held invocation still carries a reference that no reply consumed, and this drops it.
  for (GDBusMethodInvocation* invocation : unanswered_) g_object_unref(invocation);
  g_dbus_connection_unregister_object(bus_, registration_);
  g_dbus_connection_close_sync(bus_, nullptr, nullptr);
  g_object_unref(bus_);
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

std::vector<ReceivedNotification> FakeNotificationServer::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::size_t FakeNotificationServer::unanswered_calls() const {
  std::lock_guard lock(mutex_);
  return unanswered_.size();
}

void FakeNotificationServer::emit_action(std::uint32_t id, const char* action) const {
  // A null destination broadcasts the signal to every listener on the bus.
  g_dbus_connection_emit_signal(bus_, nullptr, kPath, kInterface, "ActionInvoked", g_variant_new("(us)", id, action),
                                nullptr);
}

void FakeNotificationServer::emit_closed(std::uint32_t id) const {
  g_dbus_connection_emit_signal(bus_, nullptr, kPath, kInterface, "NotificationClosed", g_variant_new("(uu)", id, 2u),
                                nullptr);
}

void FakeNotificationServer::on_method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
  auto* server = static_cast<FakeNotificationServer*>(self);
  // While stalled_, a call other than Notify is listed twice: in unanswered_ for the destructor to
  // release, and in unanswered_capability_calls_ for answer_stalled_capability_calls. A Notify is
  // held later, in handle_notify, after it has been recorded.
  if (server->stalled_ && std::strcmp(method, "Notify") != 0) {
    std::lock_guard lock(server->mutex_);
    server->unanswered_.push_back(invocation);
    server->unanswered_capability_calls_.push_back(invocation);
  } else if (std::strcmp(method, "Notify") == 0) {
    server->handle_notify(parameters, invocation);
  } else {
    server->answer_capabilities(invocation);
  }
}

void FakeNotificationServer::answer_capabilities(GDBusMethodInvocation* invocation) const {
  // The count given to g_variant_new_strv cuts the array, so the first two entries are always
  // offered and body_markup adds the third.
  const gchar* markup[] = {"actions", "body", "body-markup"};
  g_dbus_method_invocation_return_value(
      invocation, g_variant_new("(@as)", g_variant_new_strv(markup, options_.body_markup ? 3 : 2)));
}

void FakeNotificationServer::release_name() const {
  GVariant* reply = g_dbus_connection_call_sync(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "ReleaseName", g_variant_new("(s)", kName),
                                                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  EXPECT_NE(reply, nullptr);
  if (reply != nullptr) g_variant_unref(reply);
}

// Each invocation keeps its place in unanswered_ (which the destructor releases), so it is taken once more.
void FakeNotificationServer::answer_stalled_capability_calls() {
  std::vector<GDBusMethodInvocation*> calls;
  {
    std::lock_guard lock(mutex_);
    // Swapping under the lock empties the list at once, so the replies go out without holding
    // mutex_, and no call can be answered twice.
    calls.swap(unanswered_capability_calls_);
  }
  for (GDBusMethodInvocation* invocation : calls)
    answer_capabilities(static_cast<GDBusMethodInvocation*>(g_object_ref(invocation)));
}

void FakeNotificationServer::handle_notify(GVariant* parameters, GDBusMethodInvocation* invocation) {
  ReceivedNotification n;
  const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
  guint32 replaces = 0;
  gint32 timeout = 0;
  GVariantIter* actions = nullptr;
  GVariantIter* hints = nullptr;
  // The & formats borrow the strings from parameters, so they are copied into n here; the two
  // iterators are allocated by this call and freed below.
  g_variant_get(parameters, "(&su&s&s&sasa{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints, &timeout);
  n.app_name = app;
  n.summary = summary;
  n.body = body;
  const gchar* action = nullptr;
  while (g_variant_iter_loop(actions, "&s", &action)) n.actions.emplace_back(action);
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  while (g_variant_iter_loop(hints, "{&sv}", &key, &value)) {
    // Hint values are stored in GVariant text form, so a boolean true becomes the string true and
    // tests compare hints as text.
    gchar* printed = g_variant_print(value, FALSE);
    n.hints[key] = printed;
    g_free(printed);
  }
  g_variant_iter_free(actions);
  g_variant_iter_free(hints);
  {
    std::lock_guard lock(mutex_);
    // Ids are handed out in arrival order, under the same lock as received_, and a Notify is
    // recorded even when its reply is then held.
    n.id = next_id_++;
    received_.push_back(n);
  }
  if (stalled_) {
    std::lock_guard lock(mutex_);
    unanswered_.push_back(invocation);
    return;
  }
  // Both signals are emitted before the reply, so the client hears of a click or a close for an id
  // it has not been told yet. With closed_before_reply set to 2, ids up to 2 are closed and later
  // ones are only answered.
  if (options_.click_before_reply) emit_action(n.id, "default");
  if (n.id <= options_.closed_before_reply) emit_closed(n.id);
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", n.id));
}

}  // namespace corvanta::linux_platform::testing_server
