#include "app_state.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace corvanta::fw {

AppState::AppState(Platform& platform_ref, config::AppContext context_value, std::string key)
    : platform(platform_ref),
      context(std::move(context_value)),
      invoke_key(std::move(key)),
      access(context.accessRules.table, platform_ref.local_origins(), invoke_key) {}

std::shared_ptr<Window> AppState::find_window(std::string_view label) const {
  std::lock_guard lock(windows_mutex_);
  for (const auto& entry : windows_) {
    if (entry.window->label() == label) return entry.window;
  }
  return nullptr;
}

std::shared_ptr<WebView> AppState::find_webview(std::string_view label) const {
  std::lock_guard lock(windows_mutex_);
  for (const auto& entry : windows_) {
    if (entry.webview->label() == label) return entry.webview;
  }
  return nullptr;
}

void AppState::add_window(std::shared_ptr<Window> window, std::shared_ptr<WebView> webview) {
  std::lock_guard lock(windows_mutex_);
  windows_.push_back({std::move(window), std::move(webview)});
}

void AppState::remove_window(const Window& window) {
  std::lock_guard lock(windows_mutex_);
  std::erase_if(windows_, [&](const Entry& entry) { return entry.window.get() == &window; });
}

std::vector<std::shared_ptr<Window>> AppState::windows() const {
  std::lock_guard lock(windows_mutex_);
  std::vector<std::shared_ptr<Window>> result;
  for (const auto& entry : windows_) result.push_back(entry.window);
  return result;
}

bool AppState::manage(std::type_index type, std::shared_ptr<void> value) {
  std::lock_guard lock(state_mutex_);
  return managed_.emplace(type, std::move(value)).second;
}

std::shared_ptr<void> AppState::state(std::type_index type) const {
  std::lock_guard lock(state_mutex_);
  auto found = managed_.find(type);
  return found == managed_.end() ? nullptr : found->second;
}

void AppState::keep_tray(std::shared_ptr<Tray> tray) {
  std::lock_guard lock(trays_mutex_);
  trays_.push_back(std::move(tray));
}

void AppState::release_all() {
  std::vector<Entry> windows;
  {
    std::lock_guard lock(windows_mutex_);
    windows.swap(windows_);
  }
  // A task may still hold a window; its native part goes here, on the UI thread, all the same.
  for (const auto& entry : windows) (void)entry.window->detach();
  std::vector<std::shared_ptr<Tray>> trays;
  {
    std::lock_guard lock(trays_mutex_);
    trays.swap(trays_);
  }
  std::unordered_map<std::type_index, std::shared_ptr<void>> managed;
  {
    std::lock_guard lock(state_mutex_);
    managed.swap(managed_);
  }
}

void AppState::hide_windows() {
  for (const auto& window : windows()) {
    if (auto* native = window->native()) native->hide();
  }
}

void AppState::request_exit(int code) {
  auto self = shared_from_this();
  const bool posted = loop().post([self, code] {
    if (self->exiting_.exchange(true)) return;
    if (self->run_callback) self->run_callback(self->handle(), RunEvent{RunEventKind::ExitRequested, code});
    self->hide_windows();
    if (self->run_callback) self->run_callback(self->handle(), RunEvent{RunEventKind::Exit, code});
    self->loop().quit(code);
  });
  if (posted) return;
  // The loop has ended. Native windows are UI-thread objects: only there can they be hidden and released
  // before the process ends. On any other thread the UI thread has left the loop and ends the process
  // itself after releasing them, so a late request from a worker leaves that ending alone.
  if (!loop().is_ui_thread()) return;
  exiting_ = true;
  hide_windows();
  release_all();
  std::exit(code);
}

void AppState::fail_start(const std::string& description) {
  std::cerr << "error: " << description << std::endl;
  exiting_ = true;
  loop().quit(101);
}

}  // namespace corvanta::fw
