/*
 * Drives an InprocPlatform from a test by reaching into its members. It pumps the queue on the
 * calling thread, moves the virtual clock, and fires the window, web process, IPC, tray and menu
 * events that the records hold. The clock, queue and task counters are used under the platform
 * mutex; window, menu and tray records are read and changed without it.
 */
#include "corvanta/inproc/inproc_platform.h"

namespace corvanta::inproc {

int Probe::pump() {
  int ran = 0;
  while (platform_.run_one()) ++ran;
  return ran;
}

// The timeout is in real time, not in virtual time. done is checked after each pump, so a zero
// timeout still pumps once and checks once.
bool Probe::pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto give_up = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    pump();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= give_up) return false;
    // Workers change things without posting (a task ends, a waiter wakes), so look again soon.
    std::unique_lock lock(platform_.mutex_);
    // The wait also ends early when a task is posted.
    platform_.changed_.wait_for(lock, std::chrono::milliseconds(1), [&] { return !platform_.queue_.empty(); });
  }
}

std::optional<int> Probe::exit_code() const {
  std::lock_guard lock(platform_.mutex_);
  return platform_.exit_code_;
}

void Probe::advance(std::chrono::nanoseconds duration) {
  // Moves now_, starts a new epoch and waits until every sleeper has looked at the new time.
  // Sleeps due by then have left their wait when this returns, and shutdown also ends the wait.
  std::unique_lock lock(platform_.mutex_);
  platform_.now_ += duration;
  ++platform_.clock_epoch_;
  platform_.sleepers_seen_epoch_ = 0;
  platform_.changed_.notify_all();
  platform_.changed_.wait(lock, [&] {
    return platform_.sleepers_seen_epoch_ == platform_.sleeping_ || platform_.shutting_down_;
  });
}

int Probe::sleeping_tasks() const {
  std::lock_guard lock(platform_.mutex_);
  return platform_.sleeping_;
}

int Probe::running_tasks() const {
  std::lock_guard lock(platform_.mutex_);
  return platform_.running_;
}

// Counts only spawned tasks still running; tasks posted and waiting in the queue are not counted.
bool Probe::all_tasks_done() const { return running_tasks() == 0; }

std::shared_ptr<WindowRecord> Probe::window(const std::string& label) const {
  auto found = platform_.windows_.find(label);
  return found == platform_.windows_.end() ? nullptr : found->second;
}

std::vector<std::string> Probe::created_windows() const { return platform_.created_; }

void Probe::page_load(const std::string& label, fw::PageLoadKind kind, const std::string& url) {
  auto record = window(label);
  if (!record || !record->alive) return;
  // Only a started load changes the recorded url.
  if (kind == fw::PageLoadKind::Started) record->url = url;
  // The cause is read before load_finished runs, and scripts held for the load are evaluated only
  // after the page_load handler has seen the event.
  const fw::PageLoadEvent event{kind, url, record->recovery.load_cause()};
  std::vector<std::string> held;
  if (kind == fw::PageLoadKind::Finished) held = record->recovery.load_finished();
  if (record->events.page_load) record->events.page_load(event);
  for (auto& script : held) record->evaluated(std::move(script));
}

void Probe::end_web_process(const std::string& label) {
  auto record = window(label);
  if (!record || !record->alive) return;
  fw::WebProcessRecovery::Clock::time_point now;
  {
    std::lock_guard lock(platform_.mutex_);
    // The virtual now_ becomes a time point counted from the clock's epoch, so after advance(3 s)
    // it is epoch plus 3 s.
    now += std::chrono::duration_cast<fw::WebProcessRecovery::Clock::duration>(platform_.now_);
  }
  if (record->recovery.web_process_ended(now)) record->operations.emplace_back("reload");
}

bool Probe::request_close(const std::string& label) {
  auto record = window(label);
  // False when the window is gone or has no handler; otherwise the handler's answer.
  if (!record || !record->alive || !record->events.close_requested) return false;
  return record->events.close_requested();
}

void Probe::user_minimize(const std::string& label) {
  // Unlike InprocWindow::minimize, this logs no operation, and it does not check alive.
  if (auto record = window(label)) record->minimized = true;
}

std::shared_ptr<PageAnswer> Probe::call(const std::string& label, const std::string& command, fw::Payload payload) {
  // Sends the invoke key of the most recently created window.
  return call_with_key(label, command, std::move(payload), platform_.invoke_key_);
}

std::shared_ptr<PageAnswer> Probe::call_with_key(const std::string& label, const std::string& command,
                                                 fw::Payload payload, const std::string& key) {
  auto answer = std::make_shared<PageAnswer>();
  auto record = window(label);
  // The answer stays unanswered when there is no live window or IPC handler. Otherwise the reply
  // callback, which keeps the answer alive, fills it, possibly after this returns.
  if (!record || !record->alive || !record->events.ipc) return answer;
  record->events.ipc(fw::IpcMessage{command, std::move(payload), key, [answer](bool ok, std::string json) {
                                      answer->answered = true;
                                      answer->ok = ok;
                                      answer->json = std::move(json);
                                    }});
  return answer;
}

const TrayRecord* Probe::tray() const { return platform_.tray_.get(); }

void Probe::tray_event(const fw::TrayIconEvent& event) {
  // Events are dropped unless a tray exists, is shown and has a handler.
  if (platform_.tray_ && platform_.tray_->shown && platform_.tray_->icon_event) platform_.tray_->icon_event(event);
}

void Probe::click_tray(fw::MouseButton button, fw::ButtonState state) {
  fw::TrayIconEvent event;
  event.kind = fw::TrayIconEvent::Kind::Click;
  event.button = button;
  event.state = state;
  tray_event(event);
}

std::optional<bool> Probe::menu_item_enabled(const std::string& id) const {
  auto found = platform_.menu_items_.find(id);
  if (found == platform_.menu_items_.end() || !found->second->alive) return std::nullopt;
  return found->second->enabled;
}

bool Probe::choose_menu_item(const std::string& id) {
  auto enabled = menu_item_enabled(id);
  // A choice reaches the handler only for a live, enabled item on a shown tray; otherwise the
  // result is false.
  if (!enabled || !*enabled || !platform_.tray_ || !platform_.tray_->shown || !platform_.tray_->menu_event) {
    return false;
  }
  platform_.tray_->menu_event(fw::MenuEvent{id});
  return true;
}

// Must come before create_tray, which reads the flag once.
void Probe::start_without_system_tray() { platform_.system_tray_missing_ = true; }

void Probe::system_tray_comes_up() {
  platform_.system_tray_missing_ = false;
  // Shows an existing tray, and trays created later start shown.
  if (platform_.tray_) platform_.tray_->shown = true;
}

void Probe::give_up_waiting_for_system_tray(const std::string& reason) {
  // Reports failure only while the tray is still not shown.
  if (platform_.tray_ && !platform_.tray_->shown && platform_.tray_->failed) platform_.tray_->failed(reason);
}

void Probe::fail_window_creation(const std::string& label) { platform_.failing_windows_.insert(label); }
void Probe::fail_menu_item(const std::string& id) { platform_.failing_menu_items_.insert(id); }
void Probe::fail_tray() { platform_.failing_tray_ = true; }

// Returns references to the platform's lists, which later calls keep growing.
const std::vector<std::string>& Probe::opened_urls() const { return platform_.opened_urls_; }
const std::vector<std::pair<std::string, std::string>>& Probe::notifications() const {
  return platform_.notifications_;
}

}  // namespace corvanta::inproc
