#include "corvanta/inproc/inproc_platform.h"

#include "corvanta/config/app_context.h"

namespace corvanta::inproc {
namespace {

class InprocWindow final : public fw::NativeWindow {
 public:
  explicit InprocWindow(std::shared_ptr<WindowRecord> record) : record_(std::move(record)) {}
  // Marks the record dead instead of removing it, so Probe still reads the last state but stops
  // sending events to this window.
  ~InprocWindow() override {
    record_->alive = false;
    record_->visible = false;
  }

  void unminimize() override {
    log("unminimize");
    record_->minimized = false;
  }
  void show() override {
    log("show");
    record_->visible = true;
    // When the recovery state answers true to the window being shown, a reload is logged after the
    // show.
    if (record_->recovery.window_shown()) log("reload");
  }
  void hide() override {
    log("hide");
    record_->visible = false;
    // Hiding also drops focus, so a later show does not bring focus back by itself.
    record_->focused = false;
  }
  void set_focus() override {
    log("set_focus");
    record_->focused = true;
  }
  bool is_visible() const override { return record_->visible; }
  bool is_maximized() const override { return record_->maximized; }
  void maximize() override {
    log("maximize");
    record_->maximized = true;
  }
  void unmaximize() override {
    log("unmaximize");
    record_->maximized = false;
  }
  void minimize() override {
    log("minimize");
    record_->minimized = true;
  }
  void start_dragging() override {
    log("start_dragging");
    record_->dragging = true;
  }
  void eval(const std::string& script) override {
    // The recovery state decides each script's fate: it runs now, is kept (Probe::page_load
    // evaluates kept scripts once a load finishes), or is kept and a reload is logged.
    switch (record_->recovery.hand_over(script)) {
      case fw::WebProcessRecovery::ScriptFate::RunNow: record_->evaluated(script); break;
      case fw::WebProcessRecovery::ScriptFate::Held: break;
      case fw::WebProcessRecovery::ScriptFate::HeldForReload: log("reload"); break;
    }
  }
  std::string url() const override { return record_->url; }

 private:
  void log(const char* operation) { record_->operations.emplace_back(operation); }
  std::shared_ptr<WindowRecord> record_;
};

class InprocMenuItem final : public fw::NativeMenuItem {
 public:
  explicit InprocMenuItem(std::shared_ptr<MenuItemRecord> record) : record_(std::move(record)) {}
  ~InprocMenuItem() override { record_->alive = false; }
  void set_enabled(bool enabled) override { record_->enabled = enabled; }
  const std::string& id() const { return record_->id; }

 private:
  std::shared_ptr<MenuItemRecord> record_;
};

class InprocTray final : public fw::NativeTray {
 public:
  explicit InprocTray(TrayRecord& record) : record_(record) {}
  fw::Status set_show_menu_on_left_click(bool enabled) override {
    record_.show_menu_on_left_click = enabled;
    return {};
  }

 private:
  TrayRecord& record_;
};

}  // namespace

InprocPlatform::InprocPlatform() : ui_thread_(std::this_thread::get_id()) {}

// Order matters. shutting_down_ wakes sleepers and refuses spawns, and the exit code makes post
// refuse. Only then are queued tasks destroyed and workers joined, outside the lock, because
// workers take it to decrement running_.
InprocPlatform::~InprocPlatform() {
  {
    std::lock_guard lock(mutex_);
    shutting_down_ = true;
    if (!exit_code_) exit_code_ = 0;
  }
  changed_.notify_all();
  // Tasks that never ran break their promises, which releases workers waiting for an answer.
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(queue_);
  }
  dropped.clear();
  // No spawn is taken after shutting_down_ is set, so the list is complete once swapped out.
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  for (auto& worker : workers) worker.join();
}

// Returns false once an exit code is set, by quit or by destruction, and the task is then dropped.
bool InprocPlatform::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (exit_code_) return false;
    queue_.push_back(std::move(task));
  }
  changed_.notify_all();
  return true;
}

bool InprocPlatform::is_ui_thread() const { return std::this_thread::get_id() == ui_thread_; }

// Runs at most one task, outside the lock so that the task can post or quit. Returns false on an
// empty queue or after quit.
bool InprocPlatform::run_one() {
  std::function<void()> task;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty() || exit_code_) return false;
    task = std::move(queue_.front());
    queue_.pop_front();
  }
  task();
  return true;
}

// Drains the queue, then sleeps until a post or a quit. The exit code is checked between drains,
// so a task that quits ends the loop once it returns.
int InprocPlatform::run() {
  for (;;) {
    while (run_one()) {
    }
    std::unique_lock lock(mutex_);
    if (exit_code_) return *exit_code_;
    changed_.wait(lock, [&] { return !queue_.empty() || exit_code_.has_value(); });
  }
}

// Only the first quit counts; later codes are ignored. Pending tasks are moved out and destroyed
// when this returns, after the lock is released.
void InprocPlatform::quit(int code) {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    if (exit_code_) return;
    exit_code_ = code;
    dropped.swap(queue_);
  }
  changed_.notify_all();
}

std::string InprocPlatform::local_url(std::string_view app_path) const {
  return "app://localhost/" + std::string(app_path);
}

// A failing label gives an error before anything is recorded. A repeated label replaces the record
// Probe finds by that label, while created_ lists every creation in order. Probe::call sends the
// invoke key of the latest window.
fw::Result<std::unique_ptr<fw::NativeWindow>> InprocPlatform::create_window(fw::WindowSetup setup) {
  const auto& entry = *setup.entry;
  if (failing_windows_.contains(entry.label)) return fw::Error{"cannot create window " + entry.label};
  auto record = std::make_shared<WindowRecord>();
  record->label = entry.label;
  record->visible = entry.visible;
  record->maximized = entry.maximized;
  // Only a window that starts visible takes focus.
  record->focused = entry.visible && entry.focus;
  record->url = setup.url;
  record->app_id = std::move(setup.app_id);
  record->app_name = std::move(setup.app_name);
  record->start_scripts = std::move(setup.start_scripts);
  record->icon = setup.icon;
  record->events = std::move(setup.events);
  invoke_key_ = setup.invoke_key;
  windows_[entry.label] = record;
  created_.push_back(entry.label);
  return std::unique_ptr<fw::NativeWindow>(std::make_unique<InprocWindow>(record));
}

fw::Result<std::unique_ptr<fw::NativeMenuItem>> InprocPlatform::create_menu_item(const std::string& id,
                                                                                   const std::string& text,
                                                                                   bool enabled) {
  if (failing_menu_items_.contains(id)) return fw::Error{"cannot create menu item " + id};
  auto record = std::make_shared<MenuItemRecord>(MenuItemRecord{id, text, enabled});
  menu_items_[id] = record;
  return std::unique_ptr<fw::NativeMenuItem>(std::make_unique<InprocMenuItem>(record));
}

fw::Result<std::unique_ptr<fw::NativeTray>> InprocPlatform::create_tray(fw::TraySetup setup) {
  if (failing_tray_) return fw::Error{"cannot create the tray icon"};
  tray_ = std::make_unique<TrayRecord>();
  // shown is fixed here from system_tray_missing_, so Probe::start_without_system_tray must come
  // before this call.
  tray_->shown = !system_tray_missing_;
  tray_->app_id = std::move(setup.app_id);
  tray_->icon = std::move(setup.icon);
  // Each menu item must come from this platform's create_menu_item, since the cast is unchecked.
  for (auto* item : setup.items) tray_->item_ids.push_back(static_cast<InprocMenuItem*>(item)->id());
  tray_->icon_event = std::move(setup.icon_event);
  tray_->menu_event = std::move(setup.menu_event);
  tray_->failed = std::move(setup.failed);
  return std::unique_ptr<fw::NativeTray>(std::make_unique<InprocTray>(*tray_));
}

// Any thread may spawn; a spawn that comes while the platform shuts down is dropped.
void InprocPlatform::spawn(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  if (shutting_down_) return;
  ++running_;
  // The worker decrements running_ under the lock and notifies, so waits on changed_ see the task
  // end. The destructor joins the thread.
  workers_.emplace_back([this, task = std::move(task)] {
    task();
    {
      std::lock_guard lock(mutex_);
      --running_;
    }
    changed_.notify_all();
  });
}

void InprocPlatform::sleep_for(std::chrono::nanoseconds duration) {
  std::unique_lock lock(mutex_);
  // Deadlines are in virtual time: the sleep ends only when Probe::advance moves now_ past the
  // deadline, or when the platform shuts down.
  const auto deadline = now_ + duration;
  ++sleeping_;
  // Empty at first, so the predicate's first look, made before any wait, counts this sleeper once
  // for the current epoch.
  std::optional<std::uint64_t> seen_epoch;
  // Wakes an advance that is already waiting, since sleeping_ just grew.
  changed_.notify_all();
  changed_.wait(lock, [&] {
    if (seen_epoch != clock_epoch_) {
      seen_epoch = clock_epoch_;
      // Each sleeper counts itself once per epoch, and Probe::advance waits until the count equals
      // sleeping_. Example: two sleepers with deadlines of 5 ms and 10 ms, then advance(5 ms).
      // Both look, the first leaves (sleeping_ 2→1, count 2→1), and advance returns because the
      // count of 1 equals sleeping_ of 1.
      ++sleepers_seen_epoch_;
      changed_.notify_all();
    }
    return now_ >= deadline || shutting_down_;
  });
  --sleeping_;
  --sleepers_seen_epoch_;  // the last look before waking was at the current time
  changed_.notify_all();
}

fw::Status InprocPlatform::open_with_default_handler(const std::string& url) {
  opened_urls_.push_back(url);
  return {};
}

fw::Status InprocPlatform::show_notification(const std::string& title, const std::string& body) {
  notifications_.emplace_back(title, body);
  return {};
}

}  // namespace corvanta::inproc
