// The in-process platform: a deterministic event loop pumped by the test, windows and a tray that
// record what was done to them, worker threads with a virtual clock, and a probe that simulates the
// user and the pages (page loads, close requests, tray clicks, menu choices, page calls).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "corvanta/framework/platform.h"
#include "corvanta/framework/web_process_recovery.h"

namespace corvanta::inproc {

// What a window and its web view went through; outlives the native window.
struct WindowRecord {
  std::string label;
  bool alive = true;
  bool visible = false;
  bool minimized = false;
  bool maximized = false;
  bool focused = false;
  bool dragging = false;
  std::string url;
  std::string app_id;
  std::string app_name;
  std::vector<std::string> operations;  // "show", "set_focus", "unminimize", "hide", "eval", "reload", ...
  std::vector<std::string> scripts;     // evaluated scripts, in order
  std::vector<std::string> start_scripts;
  const fw::IconImage* icon = nullptr;
  fw::NativeWindowEvents events;
  fw::WebProcessRecovery recovery;  // the web view's process ends only through Probe::end_web_process

  void evaluated(std::string script) {
    operations.emplace_back("eval");
    scripts.push_back(std::move(script));
  }
};

struct TrayRecord {
  bool shown = true;  // a system tray shows the icon
  std::string app_id;
  std::optional<fw::IconImage> icon;
  std::vector<std::string> item_ids;
  bool show_menu_on_left_click = true;
  std::function<void(const fw::TrayIconEvent&)> icon_event;
  std::function<void(const fw::MenuEvent&)> menu_event;
  std::function<void(const std::string&)> failed;
};

struct MenuItemRecord {
  std::string id;
  std::string text;
  bool enabled = false;
  bool alive = true;  // the native item still exists
};

// The answer a simulated page received for one call.
struct PageAnswer {
  bool answered = false;
  bool ok = false;
  std::string json;
};

class InprocPlatform;

class Probe {
 public:
  explicit Probe(InprocPlatform& platform) : platform_(platform) {}

  // Event loop.
  int pump();  // runs queued tasks until none is left; returns how many ran
  // Pumps until `done` holds, waiting for workers' posts; false after `timeout` of real time.
  bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  std::optional<int> exit_code() const;

  // Virtual clock of the async runtime. `advance` returns once every sleeping task has seen the new time,
  // so a task still sleeping afterwards sleeps past it.
  void advance(std::chrono::nanoseconds duration);
  int sleeping_tasks() const;
  int running_tasks() const;
  bool all_tasks_done() const;

  // Windows.
  std::shared_ptr<WindowRecord> window(const std::string& label) const;
  std::vector<std::string> created_windows() const;
  // A load in the window's web view; the window says whether it is a navigation or its reload after
  // the web process ended, and runs the scripts it held once the load has finished.
  void page_load(const std::string& label, fw::PageLoadKind kind, const std::string& url);
  // The web view's process ends now (on the virtual clock). When the view loads its page again, its
  // window logs "reload"; the test plays that load with page_load.
  void end_web_process(const std::string& label);
  bool request_close(const std::string& label);  // true when refused
  void user_minimize(const std::string& label);
  std::shared_ptr<PageAnswer> call(const std::string& label, const std::string& command, fw::Payload payload);
  std::shared_ptr<PageAnswer> call_with_key(const std::string& label, const std::string& command,
                                            fw::Payload payload, const std::string& key);

  // Tray and menu. Events reach the tray only while a system tray shows it.
  const TrayRecord* tray() const;
  void tray_event(const fw::TrayIconEvent& event);
  void click_tray(fw::MouseButton button, fw::ButtonState state);
  // A desktop whose system tray comes up after the program: asked before the start, the tray is created
  // with nothing showing it. Then either the system tray comes up, or the platform gives up waiting for
  // it and reports the tray's failure with `reason`.
  void start_without_system_tray();
  void system_tray_comes_up();
  void give_up_waiting_for_system_tray(const std::string& reason);
  std::optional<bool> menu_item_enabled(const std::string& id) const;  // none once the item is gone
  bool choose_menu_item(const std::string& id);  // false when absent or disabled

  // Failure injection.
  void fail_window_creation(const std::string& label);
  void fail_menu_item(const std::string& id);
  void fail_tray();

  // Desktop services.
  const std::vector<std::string>& opened_urls() const;
  const std::vector<std::pair<std::string, std::string>>& notifications() const;

 private:
  InprocPlatform& platform_;
};

class InprocPlatform final : public fw::Platform, public fw::EventLoop {
 public:
  InprocPlatform();
  ~InprocPlatform() override;

  Probe& probe() { return probe_; }

  // fw::EventLoop
  bool post(std::function<void()> task) override;
  bool is_ui_thread() const override;
  int run() override;
  void quit(int code) override;

  // fw::Platform
  fw::EventLoop& loop() override { return *this; }
  std::vector<std::string> local_origins() const override { return {"app://localhost"}; }
  std::string local_url(std::string_view app_path) const override;
  fw::Result<std::unique_ptr<fw::NativeWindow>> create_window(fw::WindowSetup setup) override;
  fw::Result<std::unique_ptr<fw::NativeMenuItem>> create_menu_item(const std::string& id, const std::string& text,
                                                                     bool enabled) override;
  fw::Result<std::unique_ptr<fw::NativeTray>> create_tray(fw::TraySetup setup) override;
  void spawn(std::function<void()> task) override;
  void sleep_for(std::chrono::nanoseconds duration) override;
  fw::Status open_with_default_handler(const std::string& url) override;
  fw::Status show_notification(const std::string& title, const std::string& body) override;

 private:
  friend class Probe;
  bool run_one();

  Probe probe_{*this};
  std::thread::id ui_thread_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> queue_;
  std::optional<int> exit_code_;
  bool shutting_down_ = false;
  std::chrono::nanoseconds now_{0};
  std::uint64_t clock_epoch_ = 0;  // counts the clock's advances
  int sleeping_ = 0;
  int sleepers_seen_epoch_ = 0;  // sleeping tasks that have looked at the clock since its last advance
  int running_ = 0;
  std::vector<std::thread> workers_;

  std::map<std::string, std::shared_ptr<WindowRecord>> windows_;
  std::vector<std::string> created_;
  std::map<std::string, std::shared_ptr<MenuItemRecord>> menu_items_;
  std::unique_ptr<TrayRecord> tray_;
  std::set<std::string> failing_windows_;
  std::set<std::string> failing_menu_items_;
  bool failing_tray_ = false;
  bool system_tray_missing_ = false;
  std::string invoke_key_;
  std::vector<std::string> opened_urls_;
  std::vector<std::pair<std::string, std::string>> notifications_;
};

}  // namespace corvanta::inproc
