// The tray: button events as the status icon reports them, the menu, and menu choices.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "gtk_test_support.h"
#include "tray_fixture.h"
#include "gtk_tray.h"
#include "tray_hosts.h"

// Turns off deprecation warnings for everything up to the matching END macro at the file's end.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace corvanta::linux_platform {
namespace {

using testing::pump_until;

// platform_, tray_, admin_, icon_events_ and menu_events_ are used here but come from TrayFixture.
class GtkTrayTest : public testing::TrayFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform_);
    // Only an X11 system tray runs: the platform falls back to the XEmbed status icon.
    xembed_host_.emplace();
    ASSERT_TRUE(xembed_host_->running());
    // The icon is 2x2 with four bytes per pixel, hence 16 bytes.
    status_icon_ = build_tray_shown_on<GtkTray>(TrayKind::XEmbed,
                                                fw::IconImage::owned(2, 2, std::vector<std::uint8_t>(16, 0xff)));
    ASSERT_NE(status_icon_, nullptr);
  }

  // xembed_host_ belongs to this class and is destroyed before the base's members, so the tray is
  // dropped here while its host still runs.
  void TearDown() override { tray_.reset(); }

  // Emits the status icon's button signal as GTK does for a real click on the icon.
  void button(GdkEventType type, guint number) {
    GdkEvent* event = gdk_event_new(type);
    event->button.button = number;
    // 12 and 34 are the root coordinates each test expects back as the event's position.
    event->button.x_root = 12;
    event->button.y_root = 34;
    event->button.time = GDK_CURRENT_TIME;
    GdkDisplay* display = gdk_display_get_default();
    gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(display)));
    gboolean handled = FALSE;
    const char* signal = type == GDK_BUTTON_RELEASE ? "button-release-event" : "button-press-event";
    // `handled` receives the handler's return value; it is not checked.
    g_signal_emit_by_name(status_icon_->status_icon(), signal, event, &handled);
    gdk_event_free(event);
  }

  bool menu_shown() const { return gtk_widget_get_visible(GTK_WIDGET(status_icon_->menu())); }
  void close_menu() { gtk_menu_popdown(status_icon_->menu()); }

  std::optional<testing::XembedTrayHost> xembed_host_;
  GtkTray* status_icon_ = nullptr;
};

TEST_F(GtkTrayTest, PressesAndReleasesOfEachButtonBecomeTrayEvents) {
  // With the left-click menu off, a left press must give only a tray event.
  ASSERT_TRUE(tray_->set_show_menu_on_left_click(false));
  using Kind = fw::TrayIconEvent::Kind;
  struct Case {
    GdkEventType type;
    guint number;
    Kind kind;
    fw::MouseButton button;
    fw::ButtonState state;
  };
  // The six events arrive in this order, so index i of icon_events_ matches case i.
  const std::vector<Case> cases = {
      {GDK_BUTTON_PRESS, 1, Kind::Click, fw::MouseButton::Left, fw::ButtonState::Down},
      {GDK_BUTTON_RELEASE, 1, Kind::Click, fw::MouseButton::Left, fw::ButtonState::Up},
      {GDK_2BUTTON_PRESS, 1, Kind::DoubleClick, fw::MouseButton::Left, fw::ButtonState::Down},
      {GDK_BUTTON_PRESS, 2, Kind::Click, fw::MouseButton::Middle, fw::ButtonState::Down},
      {GDK_BUTTON_RELEASE, 2, Kind::Click, fw::MouseButton::Middle, fw::ButtonState::Up},
      {GDK_BUTTON_RELEASE, 3, Kind::Click, fw::MouseButton::Right, fw::ButtonState::Up},
  };
  for (const auto& c : cases) button(c.type, c.number);
  ASSERT_EQ(icon_events_.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(icon_events_[i].kind, cases[i].kind);
    EXPECT_EQ(icon_events_[i].button, cases[i].button);
    EXPECT_EQ(icon_events_[i].state, cases[i].state);
    EXPECT_EQ(icon_events_[i].position.x, 12);
    EXPECT_EQ(icon_events_[i].position.y, 34);
  }
  // None of these presses or releases may open the menu.
  EXPECT_FALSE(menu_shown());
}

TEST_F(GtkTrayTest, RightPressOpensTheMenuAndLeftPressOnlyWhenSwitchedOn) {
  ASSERT_TRUE(tray_->set_show_menu_on_left_click(false));
  button(GDK_BUTTON_PRESS, 1);
  EXPECT_FALSE(menu_shown());
  button(GDK_BUTTON_PRESS, 3);
  // The menu pops up asynchronously, so the visibility check is polled.
  EXPECT_TRUE(pump_until([&] { return menu_shown(); }));
  close_menu();
  // The same left press now opens the menu.
  ASSERT_TRUE(tray_->set_show_menu_on_left_click(true));
  button(GDK_BUTTON_PRESS, 1);
  EXPECT_TRUE(pump_until([&] { return menu_shown(); }));
  close_menu();
}

TEST_F(GtkTrayTest, ChoosingAnEnabledItemSendsItsIdAndADisabledItemSendsNothing) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(status_icon_->menu()));
  // The menu holds exactly two items, Quit then Admin.
  ASSERT_EQ(g_list_length(children), 2u);
  auto* quit = GTK_MENU_ITEM(g_list_nth_data(children, 0));
  auto* admin = GTK_MENU_ITEM(g_list_nth_data(children, 1));
  g_list_free(children);
  EXPECT_STREQ(gtk_menu_item_get_label(quit), "Quit");
  EXPECT_STREQ(gtk_menu_item_get_label(admin), "Admin");

  // Trace: Admin starts disabled and sends nothing. Quit sends "quit". Enabled Admin sends
  // "admin". Disabled again, it sends nothing. That leaves {"quit", "admin"}.
  gtk_menu_item_activate(admin);
  gtk_menu_item_activate(quit);
  admin_->set_enabled(true);
  gtk_menu_item_activate(admin);
  admin_->set_enabled(false);
  gtk_menu_item_activate(admin);
  EXPECT_EQ(menu_events_, (std::vector<std::string>{"quit", "admin"}));
}

}  // namespace
}  // namespace corvanta::linux_platform

G_GNUC_END_IGNORE_DEPRECATIONS
