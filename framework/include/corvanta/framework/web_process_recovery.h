// What a web view does when its web process ends; the platforms' windows share it. The view loads its
// page again at once, and holds the scripts handed to it until that load has finished, so that they
// reach the page and not a view without one. The third death within a minute stops the reloads (a page
// that takes its process down on every load would otherwise reload for ever) until the person asks for
// the page again by showing the window or sending it a script: that reloads, and counts deaths afresh.
#pragma once

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "corvanta/framework/events.h"

namespace corvanta::fw {

class WebProcessRecovery {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kDeathsToGiveUp = 3;
  static constexpr Clock::duration kWindow = std::chrono::minutes(1);

  enum class ScriptFate {
    RunNow,
    Held,            // until the page is back
    HeldForReload,   // and the view, which had given up, loads its page again now
  };

  // The web process ended at `now`: true when the view loads its page again, false when this is the
  // third death within a minute.
  bool web_process_ended(Clock::time_point now);
  // The window is being shown: true when the view had given up and loads its page again now.
  bool window_shown();
  // A script for the page; one that is not run now is kept.
  ScriptFate hand_over(const std::string& script);
  // Why the load under way happens.
  PageLoadCause load_cause() const;
  // A load finished, so the view has a page again: the held scripts, in the order handed over, to run
  // after the load has been reported.
  std::vector<std::string> load_finished();

 private:
  enum class State { Live, Reloading, GivenUp };
  bool asked_for_again();

  State state_ = State::Live;
  std::deque<Clock::time_point> recent_deaths_;
  std::vector<std::string> held_scripts_;
};

}  // namespace corvanta::fw
