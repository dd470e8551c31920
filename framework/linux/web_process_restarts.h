// When a view whose web process died reloads its page, and when it stops: a page that takes its
// process down on every load would otherwise reload for ever.
#pragma once

#include <chrono>
#include <deque>

namespace corvanta::linux_platform {

class WebProcessRestarts {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kDeathsToGiveUp = 3;
  static constexpr Clock::duration kWindow = std::chrono::minutes(1);

  // Records a death of the view's web process at `now`; true when the view reloads, false when this is
  // the third death within a minute.
  bool reload_after_death(Clock::time_point now);

 private:
  std::deque<Clock::time_point> recent_deaths_;
};

}  // namespace corvanta::linux_platform
