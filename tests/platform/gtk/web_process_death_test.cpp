// The main window's web process dies while the person keeps the window in the tray: the program's own
// page-load hook and notification click, on the real platform.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "corvanta/config/app_context.h"
#include "corvanta/framework/app.h"
#include "corvanta/framework/window.h"
#include "gtk_test_support.h"
#include "gtk_web_window.h"
#include "services/notifications/toast_commands.h"
#include "shell/page_load.h"

namespace corvanta::linux_platform {
namespace {

using testing::make_platform;
using testing::pump_until;
using testing::run_page_function;

// Starts the real app with only its main window, on splashscreen.html. Each test waits for the
// first finished load, hides the window and focuses a second one, so tests can check that
// recovering the main page neither shows the window nor takes focus.
class WebProcessDeathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_ = make_platform();
    ASSERT_TRUE(platform_);
    auto context = config::build_app_context();
    ASSERT_TRUE(context) << context.error().message;
    // The main window alone, on a page that needs no server.
    auto& windows = context.value().config.app.windows;
    // Keeps only "main"; the assertion then requires exactly one such entry.
    std::erase_if(windows, [](const config::WindowEntry& entry) { return entry.label != "main"; });
    ASSERT_EQ(windows.size(), 1u);
    windows[0].url = config::WindowUrl{config::WindowUrl::Kind::App, "splashscreen.html", std::nullopt};
    fw::AppBuilder builder;
    // Records each Finished load's URL before the shell's hook runs, so tests can count loads,
    // including reloads after the web process dies.
    builder.on_page_load([this](fw::WebView& webview, const fw::PageLoadEvent& event) {
      if (event.kind == fw::PageLoadKind::Finished) finished_.push_back(event.url);
      shell::handle_page_load(webview, event);
    });
    auto app = std::move(builder).build(std::move(context).value(), *platform_);
    ASSERT_TRUE(app) << app.error().message;
    app_.emplace(std::move(app).value());
    app_->start([](const fw::AppHandle&, const fw::RunEvent&) {});
    // The first load of the splash page.
    ASSERT_TRUE(pump_until([&] { return finished_.size() == 1; }));
    main_ = app_->handle().get_window("main");
    ASSERT_TRUE(main_);

    // The person closes the main window to the tray and works in another window.
    ASSERT_TRUE(main_->hide());
    fw::WindowSetup setup;
    setup.entry = &other_entry_;
    setup.url = "about:blank";
    auto other = platform_->create_window(std::move(setup));
    ASSERT_TRUE(other) << other.error().message;
    // The created window is taken over as a GtkWebWindow, so the test can reach its GTK window.
    other_.reset(static_cast<GtkWebWindow*>(std::move(other).value().release()));
    // Focus is set only once the window is mapped. The active check confirms the window manager
    // gave it focus.
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(other_->gtk_window())); }));
    other_->set_focus();
    ASSERT_TRUE(pump_until([&] { return gtk_window_is_active(other_->gtk_window()); }));
  }

  GtkWebWindow& main_native() { return *static_cast<GtkWebWindow*>(main_->native()); }

  // Whatever the program asked of the display has been done, and the display's answers handled.
  static void settle() {
    // A round trip to the display, so every request has been handled; then pending events are
    // drained without blocking.
    gdk_display_sync(gdk_display_get_default());
    while (g_main_context_iteration(nullptr, FALSE)) continue;
  }

  void expect_still_in_the_tray() {
    settle();
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(main_native().gtk_window())));
    EXPECT_TRUE(gtk_window_is_active(other_->gtk_window())) << "the focus moved";
  }

  std::unique_ptr<GtkPlatform> platform_;
  std::optional<fw::App> app_;
  std::shared_ptr<fw::Window> main_;
  config::WindowEntry other_entry_ = testing::plain_entry("other");
  std::unique_ptr<GtkWebWindow> other_;
  std::vector<std::string> finished_;
};

TEST_F(WebProcessDeathTest, AHiddenWindowStaysHiddenAndUnfocusedWhileItsPageComesBackOnce) {
  const std::string page = finished_.front();
  // One death brings a reload of the same URL while the window stays hidden and the other window
  // keeps focus.
  webkit_web_view_terminate_web_process(main_native().web_view());
  ASSERT_TRUE(pump_until([&] { return finished_.size() == 2; }));
  EXPECT_EQ(finished_.back(), page);
  expect_still_in_the_tray();

  // A tray click brings the window back with its page, decorated by the hook and not loaded again.
  (void)main_->unminimize();
  (void)main_->show();
  (void)main_->set_focus();
  // The title and the version value show the page the hook decorated, served by the reloaded
  // process.
  EXPECT_EQ(run_page_function(main_native().web_view(), "return [document.title, window.tauriAppVersion];"),
            R"(["Launching Velmo","0.2.0"])");
  settle();
  // Still two loads: showing the window did not load the page again.
  EXPECT_EQ(finished_.size(), 2u);
  EXPECT_TRUE(pump_until([&] { return gtk_window_is_active(main_native().gtk_window()); }));
}

TEST_F(WebProcessDeathTest, AfterGivingUpANotificationClickLoadsThePageOnceThenOpensItsTarget) {
  const std::string page = finished_.front();
  // Counts deaths through the view's signal. SignalConnection holds the handler for the test's
  // length.
  int deaths = 0;
  SignalConnection counted(main_native().web_view(), "web-process-terminated",
                           G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer count) {
                             ++*static_cast<int*>(count);
                           }),
                           &deaths);
  for (int death = 1; death <= 3; ++death) {
    const auto before = finished_.size();
    webkit_web_view_terminate_web_process(main_native().web_view());
    // The first two deaths each wait for a reload. The third need only be counted: no load is
    // required after it.
    ASSERT_TRUE(pump_until([&] { return deaths == death && (death == 3 || finished_.size() > before); }));
  }
  expect_still_in_the_tray();
  const auto before = finished_.size();

  // A notification click that opens chat-42 must load the given-up page once, then its target, and
  // show the window.
  services::NotificationActionData chat;
  chat.action = services::NotificationAction::OPEN_CHAT;
  chat.chatId = "chat-42";
  services::open_notification_target(chat, app_->handle());
  ASSERT_TRUE(pump_until([&] { return finished_.size() == before + 2; }));
  EXPECT_EQ(std::vector<std::string>(finished_.begin() + static_cast<long>(before), finished_.end()),
            (std::vector<std::string>{page, "app://localhost/chat-42"}));
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(main_native().gtk_window())));

  // The person's reload started the count afresh: the next death reloads again.
  const auto reloaded = finished_.size();
  // One more death now brings a reload again.
  webkit_web_view_terminate_web_process(main_native().web_view());
  EXPECT_TRUE(pump_until([&] { return finished_.size() > reloaded; }));
}

}  // namespace
}  // namespace corvanta::linux_platform
