// The running application's state, shared by every AppHandle copy.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "corvanta/config/app_context.h"
#include "corvanta/framework/access.h"
#include "corvanta/framework/app.h"
#include "corvanta/framework/platform.h"
#include "corvanta/framework/plugin.h"
#include "corvanta/framework/tray.h"
#include "corvanta/framework/window.h"

namespace corvanta::fw {

class AppState : public std::enable_shared_from_this<AppState> {
 public:
  AppState(Platform& platform, config::AppContext context, std::string invoke_key);

  Platform& platform;
  config::AppContext context;
  std::string invoke_key;
  AccessControl access;

  std::vector<std::unique_ptr<Plugin>> plugins;
  InvokeHandler invoke_handler;
  SetupHook setup;
  PageLoadHook page_load;
  std::vector<WindowEventListener> window_listeners;
  RunEventCallback run_callback;

  AppHandle handle() { return AppHandle(shared_from_this()); }
  EventLoop& loop() { return platform.loop(); }

  // Window registry; looked up from any thread.
  std::shared_ptr<Window> find_window(std::string_view label) const;
  std::shared_ptr<WebView> find_webview(std::string_view label) const;
  void add_window(std::shared_ptr<Window> window, std::shared_ptr<WebView> webview);
  void remove_window(const Window& window);
  std::vector<std::shared_ptr<Window>> windows() const;

  // Managed state: one value per type.
  bool manage(std::type_index type, std::shared_ptr<void> value);
  std::shared_ptr<void> state(std::type_index type) const;

  // Trays live until the process ends.
  void keep_tray(std::shared_ptr<Tray> tray);

  // Drops windows, trays and shared values, which hold handles to this state.
  void release_all();

  // Exit: the request is posted; the run callback sees ExitRequested, then the framework cleans up
  // (hides the windows), the callback sees Exit, and the loop ends with the code. When the loop has
  // ended already, a request on the UI thread hides and releases the windows and ends the process at
  // once with the code; a request from another thread leaves the ending to the UI thread.
  void request_exit(int code);
  // A fatal start-up failure: one report on standard error, then the loop ends with 101.
  void fail_start(const std::string& description);

 private:
  void hide_windows();  // the framework's clean-up on exit; UI thread

  struct Entry {
    std::shared_ptr<Window> window;
    std::shared_ptr<WebView> webview;
  };
  mutable std::mutex windows_mutex_;
  std::vector<Entry> windows_;

  mutable std::mutex state_mutex_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> managed_;

  std::mutex trays_mutex_;
  std::vector<std::shared_ptr<Tray>> trays_;
  std::atomic<bool> exiting_ = false;
};

}  // namespace corvanta::fw
