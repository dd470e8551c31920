// The tray's click toggle and menu on the in-process platform.
#include <gmock/gmock.h>

#include <algorithm>

#include "shell/tray.h"
#include "shell/tray_image.h"
#include "shell_fixture.h"

namespace corvanta::shell::testing {
namespace {

// The menu holds quit and then admin; admin starts disabled, and a left click does not open the
// menu, which leaves it free for the toggle.
TEST_F(ShellFixture, SetupBuildsTheMenuAndFreesTheLeftButton) {
  start();
  ASSERT_NE(probe.tray(), nullptr);
  EXPECT_EQ(probe.tray()->app_id, "com.corvanta.desktop");
  EXPECT_THAT(probe.tray()->item_ids, ::testing::ElementsAre("quit", "admin"));
  EXPECT_EQ(probe.menu_item_enabled("quit"), true);
  EXPECT_EQ(probe.menu_item_enabled("admin"), false);
  EXPECT_FALSE(probe.tray()->show_menu_on_left_click);
}

// The toggle follows the flag: the first release hides and sets it false. After the user
// minimizes, the next release unminimizes, shows, focuses and sets it true.
TEST_F(ShellFixture, LeftReleaseTogglesByTheFlag) {
  start();
  left_click();
  EXPECT_FALSE(main()->visible);
  EXPECT_EQ(flag(), false);
  probe.user_minimize("main");
  left_click();
  EXPECT_TRUE(main()->visible);
  EXPECT_FALSE(main()->minimized);
  EXPECT_TRUE(main()->focused);
  EXPECT_EQ(flag(), true);
}

TEST_F(ShellFixture, PressesOtherButtonsAndOtherEventsChangeNothing) {
  start();
  // Only a left release toggles: a left press, right press or release, middle release, and
  // double-click, enter, move and leave events all change nothing.
  click(fw::MouseButton::Left, fw::ButtonState::Down);
  click(fw::MouseButton::Right, fw::ButtonState::Down);
  click(fw::MouseButton::Right, fw::ButtonState::Up);
  click(fw::MouseButton::Middle, fw::ButtonState::Up);
  for (auto kind : {fw::TrayIconEvent::Kind::DoubleClick, fw::TrayIconEvent::Kind::Enter,
                    fw::TrayIconEvent::Kind::Move, fw::TrayIconEvent::Kind::Leave}) {
    fw::TrayIconEvent event;
    event.kind = kind;
    probe.tray_event(event);
  }
  probe.pump();
  EXPECT_TRUE(main()->visible);
  EXPECT_EQ(flag(), true);
}

// Two full clicks make two toggles, hiding then showing, so main ends visible with the flag true.
TEST_F(ShellFixture, DoubleClickIsTwoReleasesAndTogglesTwice) {
  start();
  left_click();
  left_click();
  EXPECT_TRUE(main()->visible);
  EXPECT_EQ(flag(), true);
}

TEST_F(ShellFixture, TitleBarCloseNeedsTwoClicksToComeBack) {
  start();
  load_main();
  // Hiding through the window plugin command leaves the flag true. The first click therefore only
  // sets it false, and the second click shows main.
  auto hidden = call("plugin:window|hide", nlohmann::json::object());
  ASSERT_TRUE(hidden->answered && hidden->ok) << hidden->json;
  EXPECT_FALSE(main()->visible);
  EXPECT_EQ(flag(), true);
  left_click();
  EXPECT_FALSE(main()->visible);
  EXPECT_EQ(flag(), false);
  left_click();
  EXPECT_TRUE(main()->visible);
}

TEST_F(ShellFixture, SystemCloseNeedsOneClickToComeBack) {
  start();
  // A system close sets the flag false, so a single click shows main.
  ASSERT_TRUE(probe.request_close("main"));
  probe.pump();
  left_click();
  EXPECT_TRUE(main()->visible);
}

TEST_F(ShellFixture, VisibilityCommandFalseMakesTheNextClickShow) {
  start();
  load_main();
  // The command sets the flag without hiding the window; the next click shows main with
  // unminimize, show and set_focus, in that order.
  auto answer = call("set_main_visibility", {{"visible", false}});
  EXPECT_EQ(answer->json, "null");
  EXPECT_TRUE(main()->visible);
  main()->operations.clear();
  left_click();
  EXPECT_THAT(main()->operations, ::testing::ElementsAre("unminimize", "show", "set_focus"));
  EXPECT_EQ(flag(), true);
}

TEST_F(ShellFixture, AdminCannotBeChosenUntilThePageEnablesIt) {
  start();
  load_main();
  // choose_menu_item returns false while the item is disabled.
  EXPECT_FALSE(probe.choose_menu_item("admin"));
  ASSERT_EQ(call("set_admin_enabled", {{"enabled", true}})->json, "null");
  EXPECT_EQ(probe.menu_item_enabled("admin"), true);

  ASSERT_TRUE(probe.request_close("main"));
  probe.pump();
  main()->operations.clear();
  // Choosing admin on a hidden window evaluates the navigation script only; showing waits for the
  // next finished load.
  EXPECT_TRUE(probe.choose_menu_item("admin"));
  probe.pump();
  EXPECT_EQ(main()->scripts.back(), admin_navigation_script());
  EXPECT_FALSE(main()->visible);  // shown only when the administration page has loaded
  EXPECT_EQ(admin_navigation_script(), "location.href='https://" + std::string(config::build::kAdminHost) + "/admin'");

  // Disabling the item again makes it unchoosable.
  ASSERT_EQ(call("set_admin_enabled", {{"enabled", false}})->json, "null");
  EXPECT_FALSE(probe.choose_menu_item("admin"));
}

TEST_F(ShellFixture, QuitEndsWithExitCodeZero) {
  start();
  EXPECT_TRUE(probe.choose_menu_item("quit"));
  probe.pump();
  EXPECT_EQ(probe.exit_code(), 0);
  EXPECT_FALSE(main()->visible);  // the framework's clean-up hides the windows
}

TEST(TrayWithoutFlag, TogglesByTheWindowsOwnVisibility) {
  inproc::InprocPlatform platform;
  fw::AppBuilder builder;
  builder.setup([](const fw::AppHandle& app) -> fw::Status {
    // A tray built without setup_app registers no visibility state, so the handler decides by the
    // window's own visibility. In that case the show path is unminimize, show, set_focus, and its
    // effects are visible right after click_tray without a pump.
    auto tray = app.tray_builder().on_tray_icon_event(handle_tray_icon_event).build();
    if (!tray) return tray.error();
    return {};
  });
  auto app = std::move(builder).build(config::build_app_context().value(), platform);
  ASSERT_TRUE(app);
  app.value().start(handle_run_event);
  platform.probe().pump();
  auto main = platform.probe().window("main");
  ASSERT_TRUE(main->visible);
  platform.probe().click_tray(fw::MouseButton::Left, fw::ButtonState::Up);
  EXPECT_FALSE(main->visible);
  main->operations.clear();
  platform.probe().click_tray(fw::MouseButton::Left, fw::ButtonState::Up);
  EXPECT_THAT(main->operations, ::testing::ElementsAre("unminimize", "show", "set_focus"));
  EXPECT_FALSE(app.value().handle().state<MainVisibilityState>());
}

TEST_F(ShellFixture, SetupGivesTheTrayTheImageFile) {
  start();
  ASSERT_NE(probe.tray(), nullptr);
  const auto& icon = probe.tray()->icon;
  ASSERT_TRUE(icon.has_value());
  // The tray icon's pixels equal the decoded image file, which is 200 by 200.
  auto file = load_image_file(tray_image_path());
  ASSERT_TRUE(file) << file.error().message;
  EXPECT_EQ(icon->width, 200u);
  EXPECT_EQ(icon->height, 200u);
  EXPECT_TRUE(std::ranges::equal(icon->rgba, file.value().rgba));
}

TEST_F(ShellFixture, MissingTrayImageFileGivesTheDefaultWindowIcon) {
  start();
  const fw::IconImage* fallback = handle().default_window_icon();
  ASSERT_NE(fallback, nullptr);
  // A missing file falls back to the default window icon: 32 × 32 pixels × 4 bytes = 4096 bytes,
  // identical to that icon.
  auto image = tray_icon_image(handle(), "/nonexistent/tray-icon.png");
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 32u);
  EXPECT_EQ(image->height, 32u);
  EXPECT_EQ(image->rgba.size(), 32u * 32u * 4u);
  EXPECT_TRUE(std::ranges::equal(image->rgba, fallback->rgba));
}

TEST_F(ShellFixture, MissingTrayImageFileAndNoDefaultIconGiveNoImage) {
  app.emplace(build_application(platforms, [] {
    auto context = config::build_app_context();
    // Removing the default icon from the configuration leaves a missing file with nothing to fall
    // back on.
    if (context) context.value().defaultWindowIcon.reset();
    return context;
  }));
  app->start(handle_run_event);
  probe.pump();
  EXPECT_FALSE(tray_icon_image(handle(), "/nonexistent/tray-icon.png").has_value());
}

TEST(TrayImage, FileDecodesOrFallsBackToTheDefaultIcon) {
  auto image = load_image_file(tray_image_path());
  ASSERT_TRUE(image) << image.error().message;
  EXPECT_EQ(image.value().width, 200u);
  EXPECT_EQ(image.value().height, 200u);
  EXPECT_EQ(image.value().rgba.size(), 200u * 200u * 4u);
  // Loading fails for a missing path and for a file that is not an image.
  EXPECT_FALSE(load_image_file("/nonexistent/tray-icon.png"));
  EXPECT_FALSE(load_image_file(std::string(config::build::kSourceDir) + "/../README.md"));
}

}  // namespace
}  // namespace corvanta::shell::testing
