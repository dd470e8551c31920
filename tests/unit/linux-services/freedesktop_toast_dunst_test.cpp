// A real notification server: dunst in the headless session of scripts/test-platform.sh. The click is
// dunst's own default action, triggered through its control interface as `dunstctl action 0` does.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "corvanta/linux/freedesktop_toast_platform.h"
#include "show_and_wait.h"

namespace corvanta::linux_platform {
namespace {

constexpr const char* kServer = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
// dunst's control interface is reached at the same bus name and object path as the notification
// interface.
constexpr const char* kDunstControl = "org.dunstproject.cmd0";

// Synchronous D-Bus calls against whatever server owns the notification name, used to drive and
// inspect dunst.
class Dunst {
 public:
  // Errors are discarded; a null bus_ makes every call return null.
  Dunst() : bus_(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {}
  ~Dunst() {
    if (bus_ != nullptr) g_object_unref(bus_);
  }

  bool running() {
    // GetServerInformation answers (name, vendor, version, spec version); only a first field of
    // "dunst" counts, so any other server makes the test skip.
    GVariant* info = call("org.freedesktop.Notifications", "GetServerInformation", nullptr);
    if (info == nullptr) return false;
    const gchar* name = nullptr;
    g_variant_get_child(info, 0, "&s", &name);
    const bool dunst = std::string(name) == "dunst";
    g_variant_unref(info);
    return dunst;
  }

  // Reads dunst's displayedLength property through Properties.Get; a failed call reads as 0.
  guint32 displayed() {
    GVariant* reply =
        call("org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", kDunstControl, "displayedLength"));
    if (reply == nullptr) return 0;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    const guint32 count = g_variant_get_uint32(value);
    g_variant_unref(value);
    g_variant_unref(reply);
    return count;
  }

  // Index 0 acts on the first displayed notification, invoking its default action.
  void act_on_first() { drop(call(kDunstControl, "NotificationAction", g_variant_new("(u)", 0u))); }
  void close_last() { drop(call(kDunstControl, "NotificationCloseLast", nullptr)); }

  // The newest closed notification as dunst's history keeps it: "appname|summary|body".
  std::string newest_in_history() {
    // The history is a list of dictionaries. The entry with the largest id is taken as the newest.
    GVariant* reply = call(kDunstControl, "NotificationListHistory", nullptr);
    if (reply == nullptr) return "<no history>";
    GVariant* list = g_variant_get_child_value(reply, 0);
    std::string found = "<not in history>";
    gint32 newest = -1;
    for (gsize i = 0; i < g_variant_n_children(list); ++i) {
      GVariant* entry = g_variant_get_child_value(list, i);
      gint32 entry_id = -1;
      // Defaults stay in place when a key is missing, so an incomplete entry still yields
      // "app|summary|body" with empty parts.
      const gchar *app = "", *summary = "", *body = "";
      g_variant_lookup(entry, "id", "i", &entry_id);
      g_variant_lookup(entry, "appname", "&s", &app);
      g_variant_lookup(entry, "summary", "&s", &summary);
      g_variant_lookup(entry, "body", "&s", &body);
      if (entry_id > newest) {
        newest = entry_id;
        found = std::string(app) + "|" + summary + "|" + body;
      }
      g_variant_unref(entry);
    }
    g_variant_unref(list);
    g_variant_unref(reply);
    return found;
  }

 private:
  GVariant* call(const char* interface, const char* method, GVariant* arguments) {
    if (bus_ == nullptr) return nullptr;
    // Each call waits at most 5 s; any error gives a null reply, which callers treat as failure.
    return g_dbus_connection_call_sync(bus_, kServer, kPath, interface, method, arguments, nullptr,
                                       G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  }
  static void drop(GVariant* reply) {
    if (reply != nullptr) g_variant_unref(reply);
  }
  GDBusConnection* bus_;
};

TEST(FreedesktopToastsOnDunst, ClickRunsTheHandlerOffTheRaisingThread) {
  Dunst dunst;
  if (!dunst.running()) GTEST_SKIP() << "dunst is not the session's notification server";

  std::mutex mutex;
  std::condition_variable clicked;
  std::optional<std::thread::id> handler_thread;

  FreedesktopToastPlatform platform;
  auto xml = platform.create_xml_document();
  ASSERT_TRUE(xml);
  // The title is entity-escaped here and must reach dunst decoded, as the expected history entry
  // at the end shows.
  ASSERT_TRUE(xml.value()->load_xml(
      "<toast  ><visual><binding template=\"ToastGeneric\"><text id=\"1\">Tom &amp; Jerry&apos;s &lt;1&gt;</text>"
      "<text id=\"2\">chat c1 says hi</text></binding></visual></toast>"));
  auto toast = platform.create_toast(*xml.value());
  ASSERT_TRUE(toast);
  ASSERT_TRUE(toast.value()->add_activated([&](const std::optional<std::string>&) {
    std::lock_guard lock(mutex);
    handler_thread = std::this_thread::get_id();
    clicked.notify_all();
  }));
  auto notifier = platform.create_notifier("com.corvanta.desktop");
  ASSERT_TRUE(notifier);
  // Baseline count, so the loop below waits for an increase rather than for any nonzero value.
  const guint32 before = dunst.displayed();
  ASSERT_TRUE(testing_server::show_and_wait(*notifier.value(), *toast.value()));

  // Polls up to 400 × 25 ms = 10 s.
  for (int i = 0; i < 400 && dunst.displayed() == before; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  ASSERT_GT(dunst.displayed(), before) << "dunst did not display the notification";
  dunst.act_on_first();

  std::unique_lock lock(mutex);
  clicked.wait_for(lock, std::chrono::seconds(10), [&] { return handler_thread.has_value(); });
  ASSERT_TRUE(handler_thread.has_value()) << "the click did not reach the handler";
  // The handler must have run on some thread other than the one that raised the toast.
  EXPECT_NE(*handler_thread, std::this_thread::get_id());
  lock.unlock();

  // Closing the notification files it in dunst's history, where its texts can be read back.
  dunst.close_last();
  std::string entry;
  // Placeholder strings contain no '|', so finding one means a real history entry was read; this
  // gives up after about 10 s.
  for (int i = 0; i < 400; ++i) {
    entry = dunst.newest_in_history();
    if (entry.find('|') != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_EQ(entry, "com.corvanta.desktop|Tom & Jerry's <1>|chat c1 says hi");
}

}  // namespace
}  // namespace corvanta::linux_platform
