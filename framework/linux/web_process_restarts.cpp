/*
 * Decides from recent web process deaths whether a view reloads.
 */
#include "web_process_restarts.h"

namespace corvanta::linux_platform {

bool WebProcessRestarts::reload_after_death(Clock::time_point now) {
  while (!recent_deaths_.empty() && now - recent_deaths_.front() >= kWindow) recent_deaths_.pop_front();
  recent_deaths_.push_back(now);
  return static_cast<int>(recent_deaths_.size()) < kDeathsToGiveUp;
}

}  // namespace corvanta::linux_platform
