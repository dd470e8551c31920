/*
 * Decides whether a web view reloads after its web process ends. Deaths older than kWindow are
 * dropped, and too many recent ones make it give up. Scripts that arrive while the page is not
 * Live are held until load_finished returns them. A shown window or a handed-over script after
 * giving up starts the reload again.
 */
#include "corvanta/framework/web_process_recovery.h"

#include <utility>

namespace corvanta::fw {

bool WebProcessRecovery::web_process_ended(Clock::time_point now) {
  while (!recent_deaths_.empty() && now - recent_deaths_.front() >= kWindow) recent_deaths_.pop_front();
  recent_deaths_.push_back(now);
  // The new death counts, so reaching kDeathsToGiveUp recent deaths gives up instead of reloading.
  state_ = static_cast<int>(recent_deaths_.size()) < kDeathsToGiveUp ? State::Reloading : State::GivenUp;
  return state_ == State::Reloading;
}

bool WebProcessRecovery::window_shown() { return asked_for_again(); }

WebProcessRecovery::ScriptFate WebProcessRecovery::hand_over(const std::string& script) {
  if (state_ == State::Live) return ScriptFate::RunNow;
  held_scripts_.push_back(script);
  return asked_for_again() ? ScriptFate::HeldForReload : ScriptFate::Held;
}

// The deaths before the view gave up say nothing about the page the person now asks for.
bool WebProcessRecovery::asked_for_again() {
  if (state_ != State::GivenUp) return false;
  recent_deaths_.clear();
  state_ = State::Reloading;
  return true;
}

PageLoadCause WebProcessRecovery::load_cause() const {
  return state_ == State::Reloading ? PageLoadCause::WebProcessRestart : PageLoadCause::Navigation;
}

std::vector<std::string> WebProcessRecovery::load_finished() {
  state_ = State::Live;
  return std::exchange(held_scripts_, {});
}

}  // namespace corvanta::fw
