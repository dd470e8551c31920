// Start-up: registration, the configuration thread, and the failures that end the process with 101.
#include <gmock/gmock.h>

#include "corvanta/page_api.h"
#include "shell/setup.h"
#include "shell_fixture.h"

namespace corvanta::shell::testing {
namespace {

// Every "__TEMPLATE_windows__" (20 characters) is replaced by "true" (4 characters), so one
// replacement shortens the text by 16. The last check shows that two markers both get replaced.
// The asserts require that the real script holds the marker exactly once.
TEST(NotificationPageScript, MarkerBecomesTrue) {
  const std::string_view original = fw::page_api::notification_plugin_script;
  const std::string marker = "__TEMPLATE_windows__";
  ASSERT_EQ(original.find(marker), original.rfind(marker));
  ASSERT_NE(original.find(marker), std::string_view::npos);
  const std::string edited = notification_page_script(original);
  EXPECT_EQ(edited.find(marker), std::string::npos);
  EXPECT_EQ(edited.size(), original.size() - 16);
  EXPECT_EQ(notification_page_script("a __TEMPLATE_windows__ b __TEMPLATE_windows__"), "a true b true");
}

TEST_F(ShellFixture, NoWindowIsCreatedBeforeTheLoopStartsAndReadyFollowsSetup) {
  app.emplace(build_application(platforms, [] { return config::build_app_context(); }));
  // Building the application creates no window; the two windows appear only after start and a
  // pump.
  EXPECT_TRUE(probe.created_windows().empty());
  app->start(handle_run_event);
  probe.pump();
  EXPECT_EQ(probe.created_windows().size(), 2u);
  EXPECT_EQ(flag(), true);  // registered false by setup, then true on Ready
}

TEST_F(ShellFixture, PageApiScriptsReachEveryWebViewWithTheKeyFilledIn) {
  start();
  for (const auto& label : {"splashscreen", "main"}) {
    // Each web view gets five start scripts; none may keep the invoke-key placeholder, and the
    // first has its windows marker filled in.
    const auto& scripts = probe.window(label)->start_scripts;
    ASSERT_EQ(scripts.size(), 5u) << label;  // two plugin scripts, then the three page-API scripts
    for (const auto& script : scripts) EXPECT_EQ(script.find("__CORVANTA_INVOKE_KEY__"), std::string::npos);
    EXPECT_EQ(scripts[0].find("__TEMPLATE_windows__"), std::string::npos);
  }
}

// The desktop matches windows to the program's desktop entry by this name.
TEST_F(ShellFixture, EveryWindowCarriesTheIdentifierAndProductName) {
  start();
  for (const auto& label : {"splashscreen", "main"}) {
    EXPECT_EQ(probe.window(label)->app_id, "com.corvanta.desktop") << label;
    EXPECT_EQ(probe.window(label)->app_name, "Corvanta") << label;
  }
}

// Looked at from inside the setup hook, just after setup_app, and again as Ready arrives.
TEST(SetupHook, VisibilityFlagIsRegisteredFalseAndStaysSoUntilReady) {
  // This test uses its own builder so that the flag can be read inside setup, just after
  // setup_app, and in the run-event handler before handle_run_event deals with Ready. Seeing false
  // in both places and true afterwards places the switch in Ready's handling.
  inproc::InprocPlatform platform;
  const auto flag_of = [](const fw::AppHandle& app) -> std::optional<bool> {
    auto state = app.state<MainVisibilityState>();
    if (!state) return std::nullopt;
    return state->visible.load();
  };
  std::optional<bool> in_setup;
  std::optional<bool> as_ready_arrives;
  fw::AppBuilder builder;
  builder.setup([&](const fw::AppHandle& app) -> fw::Status {
    auto status = setup_app(app);
    in_setup = flag_of(app);
    return status;
  });
  auto app = std::move(builder).build(config::build_app_context().value(), platform);
  ASSERT_TRUE(app);
  app.value().start([&](const fw::AppHandle& handle, const fw::RunEvent& event) {
    if (event.kind == fw::RunEventKind::Ready) as_ready_arrives = flag_of(handle);
    handle_run_event(handle, event);
  });
  platform.probe().pump();
  EXPECT_EQ(in_setup, false);
  EXPECT_EQ(as_ready_arrives, false);
  EXPECT_EQ(flag_of(app.value().handle()), true);
}

struct SetupFailure {
  const char* name;
  std::function<void(inproc::Probe&)> inject;
};

void PrintTo(const SetupFailure& c, std::ostream* os) { *os << c.name; }

class SetupFailures : public ShellFixture, public ::testing::WithParamInterface<SetupFailure> {};

TEST_P(SetupFailures, EndWith101WithoutReady) {
  // The failure is armed in the probe before start, so setup meets it on its first attempt.
  GetParam().inject(probe);
  ::testing::internal::CaptureStderr();
  start();
  const std::string errors = ::testing::internal::GetCapturedStderr();
  // Each failure ends with the start-failure exit code and the setup error on stderr. No
  // visibility state is readable afterwards, and no task is left running, so no fallback was
  // started.
  EXPECT_EQ(probe.exit_code(), kStartFailureExitCode);
  EXPECT_THAT(errors, ::testing::HasSubstr("Failed to setup app: "));
  EXPECT_FALSE(flag().has_value());
  EXPECT_EQ(probe.running_tasks(), 0);
  // The window may not exist when its own creation was the failure injected.
  if (auto main = probe.window("main")) {
    EXPECT_FALSE(main->visible);  // Ready never came
  }
}

// The five failure points are the two menu items, the tray and each of the two windows.
INSTANTIATE_TEST_SUITE_P(
    Start, SetupFailures,
    ::testing::Values(SetupFailure{"QuitItem", [](inproc::Probe& p) { p.fail_menu_item("quit"); }},
                      SetupFailure{"AdminItem", [](inproc::Probe& p) { p.fail_menu_item("admin"); }},
                      SetupFailure{"Tray", [](inproc::Probe& p) { p.fail_tray(); }},
                      SetupFailure{"MainWindow", [](inproc::Probe& p) { p.fail_window_creation("main"); }},
                      SetupFailure{"SplashWindow", [](inproc::Probe& p) { p.fail_window_creation("splashscreen"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A panel that comes up after the program: meanwhile the windows and their pages go on as usual.
TEST_F(ShellFixture, ASystemTrayThatComesUpLateShowsTheTrayAndNothingEndsMeanwhile) {
  // Without a system tray, the tray object exists but is not shown, while the windows, the load
  // and the hand-over go on and nothing exits.
  probe.start_without_system_tray();
  start();
  ASSERT_NE(probe.tray(), nullptr);
  EXPECT_FALSE(probe.tray()->shown);
  EXPECT_TRUE(main()->visible);
  load_main();
  EXPECT_FALSE(splash()->alive);
  EXPECT_FALSE(probe.exit_code());

  // Once the tray comes up, left clicks toggle main as usual.
  probe.system_tray_comes_up();
  left_click();
  EXPECT_FALSE(main()->visible);
  left_click();
  EXPECT_TRUE(main()->visible);
  EXPECT_FALSE(probe.exit_code());
}

TEST_F(ShellFixture, NoSystemTrayByTheEndOfTheWaitEndsWith101AndSaysWhy) {
  probe.start_without_system_tray();
  start();
  EXPECT_TRUE(main()->visible);
  EXPECT_FALSE(probe.exit_code());
  ::testing::internal::CaptureStderr();
  // Giving up writes exactly one stderr line, "error: Failed to setup app: " plus the reason, and
  // exits with the start-failure code even though the windows were already shown.
  probe.give_up_waiting_for_system_tray("no system tray: none came up");
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(probe.exit_code(), kStartFailureExitCode);
  EXPECT_EQ(errors, "error: Failed to setup app: no system tray: none came up\n");
}

TEST_F(ShellFixture, MenuFailureLeavesNoTray) {
  // If building the admin item fails, the tray is never built; the test captures and discards
  // stderr to keep its output quiet.
  probe.fail_menu_item("admin");
  ::testing::internal::CaptureStderr();
  start();
  (void)::testing::internal::GetCapturedStderr();
  EXPECT_EQ(probe.tray(), nullptr);
}

void build_with_defective_version() {
  inproc::InprocPlatform platform;
  inproc::MemoryCredentialStore credentials;
  inproc::MemoryToastPlatform toasts;
  Platforms platforms{platform, credentials, toasts};
  config::BuiltInTexts texts = config::built_in_texts();
  // A version with only two parts makes the configuration defective.
  texts.version = "0.2";
  (void)build_application(platforms, [texts] { return config::build_app_context_from(texts); });
}

void build_with_throwing_factory() {
  inproc::InprocPlatform platform;
  inproc::MemoryCredentialStore credentials;
  inproc::MemoryToastPlatform toasts;
  Platforms platforms{platform, credentials, toasts};
  (void)build_application(platforms, []() -> fw::Result<config::AppContext> { throw std::runtime_error("boom"); });
}

TEST(StartDeathTest, ConfigurationThreadThatThrowsEndsWith101) {
  // The threadsafe style re-runs the test binary for the death test, because building the
  // configuration involves its own thread. The process must exit with the start-failure code and
  // print the exception text.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(build_with_throwing_factory(), ::testing::ExitedWithCode(kStartFailureExitCode),
              "building it failed: boom\n.*generated configuration failed while it was being created");
}

TEST(StartDeathTest, DefectiveConfigurationEndsWith101BeforeAnyWindow) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Only build_application is called, so the process ends before any window exists.
  EXPECT_EXIT(build_with_defective_version(), ::testing::ExitedWithCode(kStartFailureExitCode),
              "building it failed: .*\n.*generated configuration failed while it was being created");
}

}  // namespace
}  // namespace corvanta::shell::testing
