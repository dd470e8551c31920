// Windows built from the application's own window entries, and the window operations.
#include <gtest/gtest.h>


#include "corvanta/config/app_configuration.h"
#include "corvanta/config/built_in_texts.h"
#include "corvanta/config/embedded_asset_data.h"
#include "gtk_test_support.h"
#include "gtk_web_window.h"

// Last: Xlib defines macros (Status, ...) that would clash with the names above.
#include <gdk/gdkx.h>

namespace corvanta::linux_platform {
namespace {

using testing::make_platform;
using testing::pump_until;

// Each test builds the built-in configuration and expects two window entries; the tests treat
// entry 0 as the splash window and entry 1 as the main window.
class GtkWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_ = make_platform();
    ASSERT_TRUE(platform_);
    auto configuration = config::build_app_configuration(config::built_in_texts());
    ASSERT_TRUE(configuration) << configuration.error().message;
    entries_ = std::move(configuration.value().app.windows);
    ASSERT_EQ(entries_.size(), 2u);
  }

  std::unique_ptr<GtkWebWindow> create(const config::WindowEntry& entry, std::string url) {
    fw::WindowSetup setup;
    setup.entry = &entry;
    setup.url = std::move(url);
    // The setup takes pointers to fixture members, which live as long as the test.
    setup.icon = &icon_;
    setup.assets = assets_.get();
    auto window = platform_->create_window(std::move(setup));
    if (!window) {
      ADD_FAILURE() << window.error().message;
      return nullptr;
    }
    // Like the web view fixture, this downcast assumes the platform creates GtkWebWindow objects.
    return std::unique_ptr<GtkWebWindow>(static_cast<GtkWebWindow*>(std::move(window).value().release()));
  }

  std::unique_ptr<GtkPlatform> platform_;
  std::vector<config::WindowEntry> entries_;
  std::unique_ptr<fw::EmbeddedAssetTable> assets_ = config::make_embedded_asset_table();
  fw::IconImage icon_ = config::default_window_icon();
};

TEST_F(GtkWindowTest, SplashWindowIsASmallFixedFramelessWindowInTheMiddleOfTheScreen) {
  auto splash = create(entries_[0], platform_->local_url("splashscreen.html"));
  ASSERT_TRUE(splash);
  GtkWindow* window = splash->gtk_window();
  EXPECT_STREQ(gtk_window_get_title(window), "Launching Velmo");
  EXPECT_FALSE(gtk_window_get_decorated(window));
  EXPECT_FALSE(gtk_window_get_resizable(window));
  EXPECT_FALSE(gtk_window_get_skip_taskbar_hint(window));
  EXPECT_NE(gtk_window_get_icon(window), nullptr);
  GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
  // The RGBA visual is checked only on screens that offer one.
  if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen)) {
    EXPECT_EQ(gtk_widget_get_visual(GTK_WIDGET(window)), rgba);
  }
  EXPECT_TRUE(splash->is_visible());
  ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(window)); }));

  int width = 0, height = 0, x = 0, y = 0;
  ASSERT_TRUE(pump_until([&] {
    gtk_window_get_size(window, &width, &height);
    // The size can settle only after mapping, so it is polled until it reads 420x420.
    return width == 420 && height == 420;
  })) << width << "x" << height;
  gtk_window_get_position(window, &x, &y);
  GdkRectangle monitor{};
  gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_display_get_default()), &monitor);
  // The window is centred on the primary monitor: on a monitor 1920 wide at x = 0, the expected x
  // is (1920 - 420) / 2 = 750. Integer rounding allows a difference of 1.
  EXPECT_NEAR(x, monitor.x + (monitor.width - 420) / 2, 1);
  EXPECT_NEAR(y, monitor.y + (monitor.height - 420) / 2, 1);
}

TEST_F(GtkWindowTest, MainWindowStartsHiddenWithA720SquareRestoreSizeAndCanBeShownMinimizedAndHidden) {
  auto main = create(entries_[1], "about:blank");
  ASSERT_TRUE(main);
  GtkWindow* window = main->gtk_window();
  EXPECT_STREQ(gtk_window_get_title(window), "");
  EXPECT_FALSE(gtk_window_get_decorated(window));
  EXPECT_TRUE(gtk_window_get_resizable(window));
  int width = 0, height = 0;
  gtk_window_get_default_size(window, &width, &height);
  EXPECT_EQ(width, 720);
  EXPECT_EQ(height, 720);
  EXPECT_FALSE(main->is_visible());

  main->show();
  main->set_focus();
  EXPECT_TRUE(main->is_visible());
  ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(window)); }));
  main->minimize();
  // The predicate never holds, so this simply pumps for 100 ms to let the minimize be processed.
  pump_until([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_TRUE(main->is_visible()) << "a minimized window counts as visible";
  main->unminimize();
  main->hide();
  EXPECT_FALSE(main->is_visible());
  EXPECT_FALSE(gtk_widget_get_mapped(GTK_WIDGET(window)));
}

TEST_F(GtkWindowTest, FocusDoesNotShowAHiddenWindow) {
  auto main = create(entries_[1], "about:blank");
  ASSERT_TRUE(main);
  main->set_focus();
  EXPECT_FALSE(main->is_visible());
}

TEST_F(GtkWindowTest, CloseRequestGoesToTheFrameworkAndNeverDestroysTheWindowItself) {
  config::WindowEntry entry = testing::plain_entry("closable");
  int requests = 0;
  fw::WindowSetup setup;
  setup.entry = &entry;
  setup.url = "about:blank";
  // Returning false means the close is not refused.
  setup.events.close_requested = [&] {
    ++requests;
    // Returning false means the close is not refused; the window must still survive it.
    return false;  // not refused: the framework would now delete the window
  };
  auto native = platform_->create_window(std::move(setup));
  ASSERT_TRUE(native);
  auto* window = static_cast<GtkWebWindow*>(native.value().get());
  bool destroyed = false;
  g_signal_connect(window->gtk_window(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer flag) {
                     *static_cast<bool*>(flag) = true;
                   }),
                   &destroyed);
  ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(window->gtk_window())); }));
  gtk_window_close(window->gtk_window());  // what the window manager's close request does
  ASSERT_TRUE(pump_until([&] { return requests == 1; }));
  EXPECT_FALSE(destroyed);
  EXPECT_TRUE(window->is_visible());
  // Releasing the only owner destroys the window, and only now may the destroy signal fire.
  native.value().reset();
  EXPECT_TRUE(destroyed);
}

bool minimized(GtkWebWindow& window) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window.gtk_window()));
  // The window counts as minimized only once it has a GdkWindow whose state includes the iconified
  // flag.
  return native && (gdk_window_get_state(native) & GDK_WINDOW_STATE_ICONIFIED);
}

// No window manager runs here, so the test plays its part: a toplevel that someone else unmaps is
// minimized in X11's sense, and mapping it again restores it.
void minimize_as_a_window_manager_would(GtkWebWindow& window) {
  gdk_display_sync(gdk_display_get_default());  // the server has mapped it
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window.gtk_window()));
  const std::string xid = std::to_string(gdk_x11_window_get_xid(native));
  // xdotool unmaps the window through the X server, the way a window manager's minimize would;
  // G_SPAWN_SEARCH_PATH finds it on PATH.
  gchar* argv[] = {const_cast<gchar*>("xdotool"), const_cast<gchar*>("windowunmap"), const_cast<gchar*>(xid.c_str()),
                   nullptr};
  gint status = 0;
  GErrorSlot error;
  ASSERT_TRUE(g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr, &status,
                           error.out()))
      << error.message();
  ASSERT_TRUE(pump_until([&] { return minimized(window); }));
}

TEST_F(GtkWindowTest, AMinimizedWindowThatIsRestoredShownAndFocusedGetsTheFocusOnceRestored) {
  auto main = create(entries_[1], "about:blank");
  auto other = create(testing::plain_entry("other"), "about:blank");
  ASSERT_TRUE(main && other);
  main->show();
  ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(main->gtk_window())); }));
  minimize_as_a_window_manager_would(*main);
  // The second window must be mapped and active so that main starts out without the focus.
  ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(other->gtk_window())); }));
  other->set_focus();
  ASSERT_TRUE(pump_until([&] { return gtk_window_is_active(other->gtk_window()); }));

  // What a tray click does, in one go: the restore takes effect only afterwards.
  main->unminimize();
  main->show();
  main->set_focus();
  EXPECT_TRUE(pump_until([&] { return !minimized(*main) && gtk_window_is_active(main->gtk_window()); }))
      << "minimized: " << minimized(*main) << ", active: " << gtk_window_is_active(main->gtk_window());
}

TEST_F(GtkWindowTest, FocusWithoutARestoreLeavesAMinimizedWindowMinimized) {
  auto main = create(entries_[1], "about:blank");
  ASSERT_TRUE(main);
  main->show();
  ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(main->gtk_window())); }));
  minimize_as_a_window_manager_would(*main);
  main->set_focus();  // what the page-load hook does
  // Whatever the focus request sent has reached the server, and its answers have been handled.
  gdk_display_sync(gdk_display_get_default());
  while (g_main_context_iteration(nullptr, FALSE)) continue;
  // A focus request alone must not restore the window.
  EXPECT_TRUE(minimized(*main));
}

}  // namespace
}  // namespace corvanta::linux_platform
