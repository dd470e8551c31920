// When a view reloads after its web process died, and when it gives up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web_process_restarts.h"

namespace corvanta::linux_platform {
namespace {

using std::chrono::seconds;

// The cases fit a window of under a minute: a death gives up when it is at least the third death
// within the last 60 seconds. At 60 s the death at 0 has left the window, but at 59 s it still
// counts. Deaths at 70 and 71 reload again because 0, 1 and 2 all lie more than a minute back.
TEST(WebProcessRestarts, ReloadsUntilTheThirdDeathWithinAMinute) {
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
    // Each case gets a fresh WebProcessRestarts, so no death carries over from one row to the
    // next.
    WebProcessRestarts restarts;
    const auto start = WebProcessRestarts::Clock::time_point{} + seconds(1000);
    std::vector<bool> seen;
    // The answers are collected in order, so a row fails as a whole sequence.
    for (int at : c.deaths_at) seen.push_back(restarts.reload_after_death(start + seconds(at)));
    EXPECT_EQ(seen, c.reloads) << c.name;
  }
}

}  // namespace
}  // namespace corvanta::linux_platform
