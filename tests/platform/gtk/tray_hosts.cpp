/*
 * Runs the two kinds of test tray as child processes and tells when each can be reached. trayer
 * counts as up once an X client owns the screen's system tray selection. The tray-host process
 * counts as up once the session bus has an owner for org.kde.StatusNotifierWatcher. Constructors
 * start the child and pump the main context until their check passes. Destructors send SIGTERM,
 * pump until the child exits, then pump until the check fails, so no stale tray is left for the
 * next test. StatusNotifierHost::command calls the host's Command method on that bus and pumps
 * until the reply arrives.
 */
#include "tray_hosts.h"

#include <gdk/gdk.h>

#include <csignal>
#include <memory>

#include "gtk_test_support.h"

// Last: Xlib defines macros (Status, ...) that would clash with the names above.
#include <gdk/gdkx.h>

namespace corvanta::linux_platform::testing {
namespace {

// The system tray protocol: the tray owns the selection _NET_SYSTEM_TRAY_S<screen number>.
bool xembed_tray_present() {
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  // Screen 0, for example, gives "_NET_SYSTEM_TRAY_S0".
  const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(xdisplay));
  return XGetSelectionOwner(xdisplay, XInternAtom(xdisplay, selection.c_str(), False)) != None;
}

bool watcher_present(GDBusConnection* bus) {
  GVariantPtr reply(g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner",
                                                g_variant_new("(s)", "org.kde.StatusNotifierWatcher"),
                                                G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr));
  gboolean owned = FALSE;
  // A failed call leaves owned FALSE, which reads as no watcher.
  if (reply) g_variant_get(reply.get(), "(b)", &owned);
  return owned;
}

std::vector<std::string> host_command_line(bool with_host) {
  if (with_host) return {CORVANTA_TRAY_HOST, "serve"};
  // CORVANTA_TRAY_HOST is the host program from the build. "--without-host" makes it run as a
  // watcher only.
  return {CORVANTA_TRAY_HOST, "serve", "--without-host"};
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
  std::vector<const gchar*> args;
  for (const auto& arg : argv) args.push_back(arg.c_str());
  args.push_back(nullptr);
  GErrorSlot error;
  // Stdout is silenced and stderr still shows. When the start fails, process_ stays null, so
  // operator bool is false and stop() returns at once.
  process_.reset(g_subprocess_newv(args.data(), G_SUBPROCESS_FLAGS_STDOUT_SILENCE, error.out()));
  if (!process_) g_warning("cannot start %s: %s", argv[0].c_str(), error.message().c_str());
}

void ChildProcess::stop() {
  if (!process_) return;
  bool ended = false;
  // The wait is set up before SIGTERM is sent. Its callback only flips the local flag that the
  // pump checks.
  g_subprocess_wait_async(
      process_.get(), nullptr, [](GObject*, GAsyncResult*, gpointer ended) { *static_cast<bool*>(ended) = true; },
      &ended);
  g_subprocess_send_signal(process_.get(), SIGTERM);
  pump_until([&] { return ended; });
  process_.reset();
}

XembedTrayHost::XembedTrayHost()
    : trayer_({"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "32",
               "--SetDockType", "true", "--expand", "false"}) {
  // running_ is false when trayer could not start, or when no selection owner appeared within
  // pump_until's wait.
  running_ = trayer_ && pump_until(xembed_tray_present);
}

XembedTrayHost::~XembedTrayHost() {
  trayer_.stop();
  // Waits until the selection is released, so a later test cannot find this trayer.
  pump_until([] { return !xembed_tray_present(); });
}

StatusNotifierHost::StatusNotifierHost(bool with_host)
    : bus_(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)), host_(host_command_line(with_host)) {
  running_ = bus_ && host_ && pump_until([&] { return watcher_present(bus_.get()); });
}

StatusNotifierHost::~StatusNotifierHost() {
  host_.stop();
  if (bus_) pump_until([&] { return !watcher_present(bus_.get()); });
}

std::string StatusNotifierHost::command(const std::string& name, const std::vector<std::string>& args) {
  struct Answer {
    bool done = false;
    std::string text;
  };
  // Shared with the callback, which may come after a timed-out pump.
  auto answer = std::make_shared<Answer>();
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE_STRING_ARRAY);
  for (const auto& arg : args) g_variant_builder_add(&list, "s", arg.c_str());
  g_dbus_connection_call(
      bus_.get(), "org.kde.StatusNotifierWatcher", "/TestTrayHost", "org.corvanta.TestTrayHost", "Command",
      g_variant_new("(sas)", name.c_str(), &list), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 30000, nullptr,
      [](GObject* bus, GAsyncResult* result, gpointer data) {
        // The heap-allocated shared_ptr given as user data is taken back here, once, however the
        // call ends. This keeps Answer alive when the reply comes after command() has returned.
        std::unique_ptr<std::shared_ptr<Answer>> slot(static_cast<std::shared_ptr<Answer>*>(data));
        Answer* out = slot->get();
        GErrorSlot error;
        GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, error.out()));
        if (reply) {
          const gchar* json = nullptr;
          // "&s" borrows the string from the reply, so it is copied into text before the reply is
          // freed.
          g_variant_get(reply.get(), "(&s)", &json);
          out->text = json;
        } else {
          out->text = "error: " + error.message();
        }
        out->done = true;
      },
      new std::shared_ptr<Answer>(answer));
  // The 40-second pump outlasts the call's 30-second timeout, so a host that never answers
  // normally gets the call's own error text.
  if (!pump_until([&] { return answer->done; }, std::chrono::seconds(40))) return "error: no answer";
  return answer->text;
}

}  // namespace corvanta::linux_platform::testing
