// The StatusNotifierItem tray as a panel sees it: the test tray host (tests/tray-host) owns the watcher,
// reads the item and its D-Bus menu, and clicks.
#include <gmock/gmock.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "gtk_test_support.h"
#include "gtk_web_window.h"
#include "status_notifier_tray.h"
#include "tray_fixture.h"
#include "tray_hosts.h"

// Last: Xlib defines macros (Status, ...) that would clash with the names above.
#include <gdk/gdkx.h>

namespace corvanta::linux_platform {
namespace {

using nlohmann::json;
using testing::pump_until;
using testing::StatusNotifierHost;

// 3 x 2 pixels whose channels all differ, alpha included, so that any swap or premultiplication shows.
const std::vector<std::uint8_t> kPixels = {
    0x10, 0x20, 0x30, 0xff, 0x40, 0x50, 0x60, 0x80, 0x70, 0x80, 0x90, 0x00,
    0xa0, 0xb0, 0xc0, 0x01, 0xd0, 0xe0, 0xf0, 0x7f, 0x01, 0x02, 0x03, 0xfe,
};

// Each test gets a fresh watcher-and-host process and a tray built on it. registration_ keeps the
// host's answer to "wait-item" so that tests can check the item's bus name and path, or compare it
// after the host restarts.
class StatusNotifierTrayTest : public testing::TrayFixture {
 protected:
  // The host must be running before the tray is built, because build_tray_shown_on pumps until the
  // tray sits on a StatusNotifierItem tray and returns null if it never does.
  void SetUp() override {
    ASSERT_TRUE(platform_);
    host_.emplace();
    ASSERT_TRUE(host_->running());
    // The icon is the 3 x 2 image in kPixels. The assertion fails when the kind is never reached,
    // or when what is shown is not a StatusNotifierTray.
    ASSERT_NE(build_tray_shown_on<StatusNotifierTray>(TrayKind::StatusNotifierItem, fw::IconImage::owned(3, 2, kPixels)),
              nullptr);
    registration_ = ask("wait-item");
  }

  // The tray goes first. Resetting the host then stops its process and pumps until the watcher
  // name has no owner, so the next test starts with no watcher.
  void TearDown() override {
    tray_.reset();
    host_.reset();
  }

  // An answer beginning "error:", including "error: no answer" after the 40-second pump, is
  // recorded as a non-fatal failure and returned as JSON null. json::parse would throw on that
  // text instead.
  json ask(const std::string& command, const std::vector<std::string>& args = {}) {
    std::string answer = host_->command(command, args);
    if (answer.starts_with("error:")) {
      ADD_FAILURE() << command << ": " << answer;
      return nullptr;
    }
    return json::parse(answer);
  }

  std::optional<StatusNotifierHost> host_;
  json registration_;
};

TEST_F(StatusNotifierTrayTest, RegistersUnderANameOfItsOwnWithTheItemsProperties) {
  // The name must be org.kde.StatusNotifierItem-<this process id>-<digits>. For pid 4242,
  // "org.kde.StatusNotifierItem-4242-1" matches. The dots are escaped so they match only a literal
  // dot.
  EXPECT_THAT(registration_["service"].get<std::string>(),
              ::testing::MatchesRegex("org\\.kde\\.StatusNotifierItem-" + std::to_string(getpid()) + "-[0-9]+"));
  EXPECT_EQ(registration_["path"], "/StatusNotifierItem");
  const json properties = ask("properties");
  EXPECT_EQ(properties["Category"], "ApplicationStatus");
  EXPECT_EQ(properties["Id"], "com.corvanta.desktop");
  EXPECT_EQ(properties["Status"], "Active");
  EXPECT_EQ(properties["Title"], "");
  // The tooltip the item publishes is empty in every field: no icon name, no pixmaps, no title, no
  // text.
  EXPECT_EQ(properties["ToolTip"], json::parse(R"(["", [], "", ""])"));
  EXPECT_EQ(properties["ItemIsMenu"], false);
  EXPECT_EQ(properties["Menu"], "/MenuBar");
  // The host sums up each pixmap as width, height and byte count: one pixmap of 3 x 2 pixels at 4
  // bytes each gives 24.
  EXPECT_EQ(properties["IconPixmap"], json::parse("[[3, 2, 24]]"));
}

TEST_F(StatusNotifierTrayTest, IconPixelsRoundTripExactly) {
  // The expected hex is built from kPixels in order, two lowercase digits per byte. Equality means
  // every byte came back unchanged and in place: the pixel with alpha 0x00 still carries 0x70 0x80
  // 0x90.
  const json icon = ask("icon");
  EXPECT_EQ(icon["width"], 3);
  EXPECT_EQ(icon["height"], 2);
  std::string hex;
  for (std::uint8_t byte : kPixels) {
    char digits[3];
    // Three chars hold two hex digits and the terminating NUL.
    std::snprintf(digits, sizeof digits, "%02x", byte);
    hex += digits;
  }
  EXPECT_EQ(icon["rgba"], hex);
}

// Each of the host's three activation commands must arrive as exactly two Click events at the
// given (12, 34), first Down and then Up: Left, Middle and Right in turn.
TEST_F(StatusNotifierTrayTest, EachActivationIsAPressThenAReleaseOfItsButton) {
  struct Case {
    const char* command;
    fw::MouseButton button;
  };
  const std::vector<Case> cases = {{"activate", fw::MouseButton::Left},
                                   {"secondary-activate", fw::MouseButton::Middle},
                                   {"context-menu", fw::MouseButton::Right}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Cleared per case, so the counts below see only this command's events.
    icon_events_.clear();
    ask(c.command, {"12", "34"});
    // The pump waits for at least two events; the next assertion then fails on a third.
    ASSERT_TRUE(pump_until([&] { return icon_events_.size() >= 2; }));
    ASSERT_EQ(icon_events_.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(icon_events_[i].kind, fw::TrayIconEvent::Kind::Click);
      EXPECT_EQ(icon_events_[i].button, c.button);
      EXPECT_EQ(icon_events_[i].position.x, 12);
      EXPECT_EQ(icon_events_[i].position.y, 34);
    }
    EXPECT_EQ(icon_events_[0].state, fw::ButtonState::Down);
    EXPECT_EQ(icon_events_[1].state, fw::ButtonState::Up);
  }
}

// The order follows the fixture's TraySetup.items, quit and then admin, and Admin starts disabled.
TEST_F(StatusNotifierTrayTest, MenuListsQuitThenAdminWithTheirEnabledState) {
  const json menu = ask("menu");
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(menu[0]["label"], "Quit");
  EXPECT_EQ(menu[0]["enabled"], true);
  EXPECT_EQ(menu[1]["label"], "Admin");
  EXPECT_EQ(menu[1]["enabled"], false);
  EXPECT_EQ(menu[0]["visible"], true);
  EXPECT_EQ(menu[1]["visible"], true);
}

TEST_F(StatusNotifierTrayTest, ClicksReachTheHandlerOnlyForEnabledItemsAndEnablingShowsLive) {
  ask("menu");  // the host now keeps its copy of the menu current from the menu's signals
  // Admin is still disabled, so its click must produce no menu event; only Quit's "quit" is
  // expected.
  ask("click", {"Admin"});
  ask("click", {"Quit"});
  ASSERT_TRUE(pump_until([&] { return !menu_events_.empty(); }));
  EXPECT_EQ(menu_events_, (std::vector<std::string>{"quit"}));

  // wait-menu blocks in the host until its copy of the menu shows Admin enabled. Without it, the
  // click could go against the old, disabled entry.
  admin_->set_enabled(true);
  ask("wait-menu", {"Admin", "true"});
  ask("click", {"Admin"});
  ASSERT_TRUE(pump_until([&] { return menu_events_.size() == 2; }));
  EXPECT_EQ(menu_events_.back(), "admin");

  // Disabled again, the Admin click is dropped, so the third event is Quit's, giving quit, admin,
  // quit.
  admin_->set_enabled(false);
  ask("wait-menu", {"Admin", "false"});
  ask("click", {"Admin"});
  ask("click", {"Quit"});
  ASSERT_TRUE(pump_until([&] { return menu_events_.size() == 3; }));
  EXPECT_EQ(menu_events_, (std::vector<std::string>{"quit", "admin", "quit"}));
}

TEST_F(StatusNotifierTrayTest, RegistersAgainWhenTheWatcherComesBack) {
  const std::string service = registration_["service"];
  // Resetting stops the process and waits until the watcher name is gone; emplace starts a new one
  // and waits for it to appear.
  host_.reset();  // the panel goes away ...
  host_.emplace();  // ... and comes back
  ASSERT_TRUE(host_->running());
  const json again = ask("wait-item");
  // The item comes back under the same bus name rather than a new one.
  EXPECT_EQ(again["service"], service);
  EXPECT_EQ(ask("properties")["Id"], "com.corvanta.desktop");
  ask("click", {"Quit"});
  EXPECT_TRUE(pump_until([&] { return menu_events_ == std::vector<std::string>{"quit"}; }));
}

// A second connection to the session bus, as another program has.
GObjectPtr<GDBusConnection> other_connection() {
  // This connection is made from the address instead of the shared g_bus_get connection, so it
  // gets its own unique name. MESSAGE_BUS_CONNECTION makes it register with the bus, which it
  // needs in order to own names.
  GCharPtr address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  return GObjectPtr<GDBusConnection>(g_dbus_connection_new_for_address_sync(
      address.get(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr));
}

bool own_name(GDBusConnection* bus, const char* name) {
  GVariantPtr reply(g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", name, 4u),
                                                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr));
  // A failed call leaves result at 0, which counts as not the owner.
  guint32 result = 0;
  if (reply) g_variant_get(reply.get(), "(u)", &result);
  return result == 1;  // the primary owner
}

TEST_F(StatusNotifierTrayTest, AnItemWhoseNameIsTakenSaysSoAndRegistersUnderANewOne) {
  // The tray built in SetUp is dropped, and the test waits until the watcher lists no items, so
  // the only item left is the one created below.
  tray_.reset();
  ASSERT_TRUE(pump_until([&] { return host_->command("items") == "[]"; }));
  auto other = other_connection();
  ASSERT_TRUE(other);
  const std::string taken = "org.kde.StatusNotifierItem-taken-by-another-program";
  // Another connection now holds the name, so the item told to use it cannot get it.
  ASSERT_TRUE(own_name(other.get(), taken.c_str()));

  ::testing::internal::CaptureStderr();
  // Stderr is captured across creation and registration, so the message about the lost name can be
  // checked.
  GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  auto item = StatusNotifierTray::create(bus.get(), taken, tray_setup(fw::IconImage::owned(3, 2, kPixels)));
  ASSERT_TRUE(item) << item.error().message;
  const json registered = ask("wait-item");
  const std::string said = ::testing::internal::GetCapturedStderr();

  const std::string service = registered["service"];
  // The fallback name follows the usual pid-based pattern. The captured stderr must hold one exact
  // line naming both the taken name and the new one.
  EXPECT_NE(service, taken);
  EXPECT_THAT(service, ::testing::StartsWith("org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-"));
  EXPECT_THAT(said, ::testing::HasSubstr("tray icon: lost its bus name " + taken + "; registering again as " +
                                        service + "\n"));
  // Under its new name the item still serves its properties and its menu.
  EXPECT_EQ(ask("properties")["Id"], "com.corvanta.desktop");
  ask("click", {"Quit"});
  EXPECT_TRUE(pump_until([&] { return menu_events_ == std::vector<std::string>{"quit"}; }));
}

// Read as the window manager reads it: the startup notification id on the window.
std::string startup_id_of(GtkWindow* window) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  // A window that is not realized has no GdkWindow, and so no id.
  if (!native) return "";
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(native));
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // The length argument counts 32-bit units, so up to 4096 bytes are read. The value is taken with
  // its length, count, rather than read up to a NUL.
  XGetWindowProperty(xdisplay, GDK_WINDOW_XID(native), XInternAtom(xdisplay, "_NET_STARTUP_ID", False), 0, 1024,
                     False, AnyPropertyType, &type, &format, &count, &after, &data);
  std::string id = data ? std::string(reinterpret_cast<const char*>(data), count) : "";
  // Xlib allocated the buffer, so it is freed with XFree.
  if (data) XFree(data);
  return id;
}

// The token a host hands over with a click presents the window that the click shows (GTK passes it on:
// an activation on Wayland, the startup id on X11, where it can be read back); a later click has none.
TEST_F(StatusNotifierTrayTest, TheActivationTokenFromTheHostPresentsTheWindowThatItsClickShows) {
  config::WindowEntry entry = testing::plain_entry("main");
  // The window starts hidden, so the click is what shows it.
  entry.visible = false;
  fw::WindowSetup setup;
  setup.entry = &entry;
  setup.url = "about:blank";
  auto created = platform_->create_window(std::move(setup));
  ASSERT_TRUE(created) << created.error().message;
  auto* window = static_cast<GtkWebWindow*>(created.value().get());
  // The handler acts only on the Left Up event. The fixture records current_activation_token()
  // before calling it, and showing and focusing inside the callback is when the host's token can
  // still reach the window.
  on_icon_event_ = [&](const fw::TrayIconEvent& event) {
    if (event.button != fw::MouseButton::Left || event.state != fw::ButtonState::Up) return;
    window->unminimize();
    window->show();
    window->set_focus();
  };

  ask("activate-with-token", {"host-token-17", "5", "6"});
  ASSERT_TRUE(pump_until([&] { return icon_events_.size() == 2; }));
  // Both the press and the release came with the host's token.
  EXPECT_EQ(activation_tokens_, (std::vector<std::string>{"host-token-17", "host-token-17"}));
  EXPECT_EQ(startup_id_of(window->gtk_window()), "host-token-17");

  // After hiding, a plain activate delivers events 3 and 4 with empty tokens, so an old token does
  // not linger.
  window->hide();
  ask("activate", {"5", "6"});
  ASSERT_TRUE(pump_until([&] { return icon_events_.size() == 4; }));
  EXPECT_EQ(activation_tokens_[2], "");
  EXPECT_EQ(activation_tokens_[3], "");
}

}  // namespace
}  // namespace corvanta::linux_platform
