// When a web view whose web process ended loads its page again, what it does with scripts meanwhile,
// and how the person brings back a page it gave up on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvanta/framework/web_process_recovery.h"

namespace corvanta::fw {
namespace {

using std::chrono::seconds;
using Fate = WebProcessRecovery::ScriptFate;

const WebProcessRecovery::Clock::time_point kStart = WebProcessRecovery::Clock::time_point{} + seconds(1000);

void give_up(WebProcessRecovery& recovery) {
  for (int death = 0; death < WebProcessRecovery::kDeathsToGiveUp; ++death) {
    (void)recovery.web_process_ended(kStart + seconds(death));
  }
}

TEST(WebProcessRecovery, ReloadsUntilTheThirdDeathWithinAMinute) {
  struct Case {
    std::string name;
    std::vector<int> deaths_at;  // seconds from the start
    std::vector<bool> reloads;
  };
  const std::vector<Case> cases = {
      {"one death", {0}, {true}},
      {"three quick deaths", {0, 1, 2}, {true, true, false}},
      {"deaths keep coming after giving up", {0, 1, 2, 3}, {true, true, false, false}},
      {"the third a minute after the first", {0, 30, 60}, {true, true, true}},
      {"the third just inside the minute", {0, 30, 59}, {true, true, false}},
      {"a quiet minute starts afresh", {0, 1, 2, 70, 71}, {true, true, false, true, true}},
  };
  for (const auto& c : cases) {
    WebProcessRecovery recovery;
    std::vector<bool> seen;
    for (int at : c.deaths_at) seen.push_back(recovery.web_process_ended(kStart + seconds(at)));
    EXPECT_EQ(seen, c.reloads) << c.name;
  }
}

TEST(WebProcessRecovery, ScriptsWaitForTheReloadThenRunInOrderAfterIt) {
  WebProcessRecovery recovery;
  EXPECT_EQ(recovery.hand_over("live"), Fate::RunNow);
  EXPECT_EQ(recovery.load_cause(), PageLoadCause::Navigation);
  EXPECT_EQ(recovery.load_finished(), std::vector<std::string>{});

  ASSERT_TRUE(recovery.web_process_ended(kStart));
  EXPECT_EQ(recovery.hand_over("first"), Fate::Held);
  EXPECT_FALSE(recovery.window_shown()) << "the reload is already under way";
  // The new process dies too before the page is back: the scripts wait for the next reload.
  ASSERT_TRUE(recovery.web_process_ended(kStart + seconds(1)));
  EXPECT_EQ(recovery.hand_over("second"), Fate::Held);
  EXPECT_EQ(recovery.load_cause(), PageLoadCause::WebProcessRestart);
  EXPECT_EQ(recovery.load_finished(), (std::vector<std::string>{"first", "second"}));

  EXPECT_EQ(recovery.load_cause(), PageLoadCause::Navigation);
  EXPECT_EQ(recovery.hand_over("after"), Fate::RunNow);
  EXPECT_EQ(recovery.load_finished(), std::vector<std::string>{});
}

// The person asks for the page again by showing the window (tray click, notification click) or by
// sending it a script (the Admin item): one reload, and the deaths before it no longer count.
TEST(WebProcessRecovery, AfterGivingUpThePersonsFirstAskReloadsOnceAndCountsAfresh) {
  for (const bool by_showing : {true, false}) {
    SCOPED_TRACE(by_showing ? "shown" : "a script");
    WebProcessRecovery recovery;
    give_up(recovery);
    EXPECT_EQ(recovery.load_cause(), PageLoadCause::Navigation) << "nothing loads after giving up";
    if (by_showing) {
      EXPECT_TRUE(recovery.window_shown());
    } else {
      EXPECT_EQ(recovery.hand_over("asked"), Fate::HeldForReload);
    }
    EXPECT_FALSE(recovery.window_shown());
    EXPECT_EQ(recovery.hand_over("more"), Fate::Held);
    EXPECT_EQ(recovery.load_cause(), PageLoadCause::WebProcessRestart);
    const auto held = recovery.load_finished();
    EXPECT_EQ(held, by_showing ? std::vector<std::string>{"more"} : (std::vector<std::string>{"asked", "more"}));

    // Within the same minute: two more deaths reload, the third gives up again.
    EXPECT_TRUE(recovery.web_process_ended(kStart + seconds(10)));
    EXPECT_TRUE(recovery.web_process_ended(kStart + seconds(11)));
    EXPECT_FALSE(recovery.web_process_ended(kStart + seconds(12)));
  }
}

TEST(WebProcessRecovery, ShowingAViewThatHasItsPageLoadsNothing) {
  WebProcessRecovery recovery;
  EXPECT_FALSE(recovery.window_shown());
  ASSERT_TRUE(recovery.web_process_ended(kStart));
  (void)recovery.load_finished();
  EXPECT_FALSE(recovery.window_shown());
}

}  // namespace
}  // namespace corvanta::fw
