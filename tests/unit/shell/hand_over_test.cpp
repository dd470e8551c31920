// The splash hand-over, close-to-tray and the ten-second fallback, as whole flows.
#include <gmock/gmock.h>

#include "corvanta/page_scripts.h"
#include "shell/page_load.h"
#include "shell_fixture.h"

namespace corvanta::shell::testing {
namespace {

using ::testing::ElementsAre;

// Reports whether the window's operation log holds the operation at least once, with order and
// count ignored; tests clear the log first so that only later operations are checked.
bool did(const std::shared_ptr<inproc::WindowRecord>& window, const std::string& operation) {
  return std::find(window->operations.begin(), window->operations.end(), operation) != window->operations.end();
}

// At start, the splash is created before main, and main is already visible and focused with the
// flag true. The finished load closes the splash and hands over nine scripts. A later fallback
// then adds no operation and leaves the flag true.
TEST_F(ShellFixture, UsualCourseHandsOverOnLoadAndFallbackChangesNothing) {
  start();
  EXPECT_THAT(probe.created_windows(), ElementsAre("splashscreen", "main"));
  EXPECT_TRUE(splash()->visible);
  EXPECT_TRUE(main()->visible);  // Ready shows it beneath the splash
  EXPECT_TRUE(main()->focused);
  EXPECT_EQ(flag(), true);

  load_main();
  EXPECT_FALSE(splash()->alive);
  EXPECT_TRUE(main()->visible);
  // Nine is one globals script plus the eight page scripts; if the page scripts change, this count
  // and the list in the next test must change with it.
  ASSERT_EQ(main()->scripts.size(), 9u);  // globals, then the eight page scripts
  // The first script is the globals script, so the version text here must match the package
  // version that the built-in configuration supplies.
  EXPECT_THAT(main()->scripts[0], ::testing::HasSubstr("window.tauriAppVersion = \"0.2.0\""));

  // The test counts operations before and after instead of clearing the log, which shows the
  // fallback performs no window operation at all once a load has handed over.
  const auto operations_before = main()->operations.size();
  run_fallback();
  EXPECT_EQ(main()->operations.size(), operations_before);
  EXPECT_EQ(flag(), true);
}

TEST_F(ShellFixture, FinishedLoadsHandTheGlobalsThenTheEightPageScriptsInOrder) {
  start();
  using namespace page_scripts;
  // The expected list is built from the shell's own script constants and the running handle's
  // version, so this test checks order and repetition rather than script text.
  std::vector<std::string> once = {globals_script(config::build::kTargetOs, handle().package_info().version),
                                   std::string(title_bar_script),
                                   std::string(devtools_lock_script),
                                   std::string(desktop_flags_script),
                                   std::string(push_notification_bridge_script),
                                   std::string(keychain_bridge_script),
                                   std::string(opener_patch_script),
                                   std::string(windows_style_script),
                                   std::string(admin_probe_script)};
  load_main();
  EXPECT_EQ(main()->scripts, once);
  // A second finished navigation hands over the whole set again rather than skipping it: 9 + 9 =
  // 18 entries, the count the navigation test below expects.
  load_main("/chat/42");
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(main()->scripts, twice);
}

// The clock stops one nanosecond short of ten seconds, then reaches them: the main window (hidden through
// the system) and the splash window are handed over only then.
TEST_F(ShellFixture, FallbackWaitsTheFullTenSeconds) {
  // A system close hides main and sets the flag false, so the fallback has something to show.
  start();
  ASSERT_TRUE(probe.request_close("main"));
  probe.pump();
  // The clock may only move once exactly one task is sleeping; advancing before the fallback's
  // timer is armed would let it start its ten seconds afterwards.
  ASSERT_TRUE(probe.pump_until([&] { return probe.sleeping_tasks() == 1; }));
  // The log is cleared so that only operations caused by the fallback are seen.
  main()->operations.clear();

  // 9,999,999,999 ns is ten seconds less one nanosecond; at this point the task must still sleep,
  // with no operation, the splash alive and the flag false.
  probe.advance(std::chrono::nanoseconds(9'999'999'999));
  probe.pump();
  EXPECT_EQ(probe.sleeping_tasks(), 1);
  EXPECT_TRUE(main()->operations.empty());
  EXPECT_FALSE(main()->visible);
  EXPECT_TRUE(splash()->alive);
  EXPECT_EQ(flag(), false);

  // The last nanosecond brings the total to exactly ten seconds, so the fallback fires when the
  // elapsed time equals the deadline, not only after it.
  probe.advance(std::chrono::nanoseconds(1));
  ASSERT_TRUE(probe.pump_until([&] { return probe.all_tasks_done(); }));
  probe.pump();
  // The fallback only shows and focuses; unlike the tray toggle, it requests no unminimize.
  EXPECT_THAT(main()->operations, ElementsAre("show", "set_focus"));
  EXPECT_TRUE(main()->visible);
  EXPECT_FALSE(splash()->alive);
  EXPECT_EQ(flag(), true);
}

// With no load at all, only the fallback removes the splash, and main stays visible.
TEST_F(ShellFixture, PageThatNeverLoadsClosesTheSplashAtTenSeconds) {
  start();
  EXPECT_TRUE(splash()->alive);
  run_fallback();
  EXPECT_FALSE(splash()->alive);
  EXPECT_TRUE(main()->visible);
}

TEST_F(ShellFixture, CloseThroughTheSystemHidesAndTheFallbackShowsAgain) {
  start();
  // Here request_close on main returns true, the same result the refused-close test expects; the
  // window stays alive but hidden, with the flag false.
  EXPECT_TRUE(probe.request_close("main"));
  probe.pump();
  EXPECT_TRUE(main()->alive);
  EXPECT_FALSE(main()->visible);
  EXPECT_EQ(flag(), false);

  run_fallback();
  EXPECT_TRUE(main()->visible);
  EXPECT_TRUE(main()->focused);
  EXPECT_EQ(flag(), true);
}

// A minimized main window counts as visible, so the fallback requests neither show nor unminimize
// and the window stays minimized. The log is cleared after minimizing so that only the fallback's
// operations are examined.
TEST_F(ShellFixture, MinimizedMainWindowCountsAsVisibleAtTenSeconds) {
  start();
  probe.user_minimize("main");
  main()->operations.clear();
  run_fallback();
  EXPECT_TRUE(main()->minimized);
  EXPECT_FALSE(did(main(), "show"));
  EXPECT_FALSE(did(main(), "unminimize"));
}

TEST_F(ShellFixture, SplashClosedByTheUserBeforeTenSecondsIsLeftAlone) {
  start();
  // Closing the splash returns false and the splash dies; the fallback must then neither fail nor
  // bring it back.
  EXPECT_FALSE(probe.request_close("splashscreen"));
  probe.pump();
  EXPECT_FALSE(splash()->alive);
  run_fallback();
  EXPECT_FALSE(splash()->alive);
}

TEST_F(ShellFixture, SplashWindowMayCloseAndMainCloseIsRefused) {
  start();
  EXPECT_FALSE(probe.request_close("splashscreen"));
  EXPECT_TRUE(probe.request_close("main"));
}

// After a system close has hidden main, a later finished navigation alone shows it, focuses it and
// sets the flag true. The 18 scripts come from two loads of nine.
TEST_F(ShellFixture, EveryFinishedNavigationShowsFocusesAndRecordsVisible) {
  start();
  load_main();
  ASSERT_TRUE(probe.request_close("main"));
  probe.pump();
  EXPECT_FALSE(main()->visible);
  load_main("/chat/42");
  EXPECT_TRUE(main()->visible);
  EXPECT_TRUE(main()->focused);
  EXPECT_EQ(flag(), true);
  EXPECT_EQ(main()->scripts.size(), 18u);
}

// A finished load calls show even on a minimized window but never unminimize, so the window stays
// minimized.
TEST_F(ShellFixture, FinishedLoadOfMinimizedMainWindowRequestsNoRestore) {
  start();
  probe.user_minimize("main");
  main()->operations.clear();
  load_main();
  EXPECT_THAT(main()->operations, ::testing::Contains("show"));
  EXPECT_FALSE(did(main(), "unminimize"));
  EXPECT_TRUE(main()->minimized);
}

TEST_F(ShellFixture, OnlyAFinishedLoadInMainActs) {
  start();
  // A finished load in the splash and a started load in main are both ignored: the splash survives
  // and neither window receives scripts.
  probe.page_load("splashscreen", fw::PageLoadKind::Finished, "app://localhost/splashscreen.html");
  probe.page_load("main", fw::PageLoadKind::Started, "https://" + std::string(config::build::kWebHost) + "/");
  probe.pump();
  EXPECT_TRUE(splash()->alive);
  EXPECT_TRUE(main()->scripts.empty());
  EXPECT_TRUE(splash()->scripts.empty());
}

TEST(GlobalsScript, SetsPlatformAndVersion) {
  auto version = fw::SemVer::parse("1.2.3-rc.1+build.5");
  ASSERT_TRUE(version);
  // Both assignments sit inside a try, so a failure is logged to the console and does not throw
  // into the page; the pre-release and build parts of the version pass through unchanged.
  EXPECT_EQ(globals_script("linux", version.value()),
            "(function(){try{window.tauriPlatform = \"linux\";window.tauriAppVersion = \"1.2.3-rc.1+build.5\";}"
            "catch(e){console.error('set tauri globals failed', e);}})();");
}

// Only three positions are checked, by marker substrings: the first script is the title bar, the
// third is the devtools lock and the eighth is the admin probe. This matches the order in the
// hand-over test above.
TEST(PageScripts, EightScriptsInOrderStartingWithTheTitleBar) {
  const auto scripts = ordered_page_scripts();
  EXPECT_THAT(std::string(scripts[0]), ::testing::HasSubstr("velmo-drag-region"));
  EXPECT_THAT(std::string(scripts[2]), ::testing::HasSubstr("isWebviewVelmo"));
  EXPECT_THAT(std::string(scripts[7]), ::testing::HasSubstr("set_admin_enabled"));
}

}  // namespace
}  // namespace corvanta::shell::testing
