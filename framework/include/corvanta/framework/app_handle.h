// The application handle: a cheap copy through which hooks, commands and tasks reach the running
// application (windows by label, shared values, menus, tray, the async runtime, exit).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "corvanta/framework/icon_image.h"
#include "corvanta/framework/result.h"

namespace corvanta::config {
struct AppConfiguration;
struct PackageInfo;
}  // namespace corvanta::config

namespace corvanta::fw {

class AppState;
class Window;
class WebView;
class MenuItem;
class Menu;
class TrayBuilder;

class AppHandle {
 public:
  explicit AppHandle(std::shared_ptr<AppState> state) : state_(std::move(state)) {}

  // Windows and web views by label; null when none has that label (any more).
  std::shared_ptr<Window> get_window(std::string_view label) const;
  std::shared_ptr<WebView> get_webview(std::string_view label) const;

  // Managed state: one value per type, registered once, kept until the process ends.
  template <class T>
  bool manage(std::shared_ptr<T> value) const {
    return manage_erased(typeid(T), std::move(value));
  }
  template <class T>
  std::shared_ptr<T> state() const {
    return std::static_pointer_cast<T>(state_erased(typeid(T)));
  }

  const config::AppConfiguration& config() const;
  const config::PackageInfo& package_info() const;
  const IconImage* default_window_icon() const;

  Result<MenuItem> create_menu_item(std::string id, std::string text, bool enabled,
                                    std::optional<std::string> accelerator) const;
  Result<Menu> create_menu(std::vector<MenuItem> items) const;
  TrayBuilder tray_builder() const;

  // The async runtime: `task` runs on a worker thread; sleep_for is its timer, called from a task.
  void spawn(std::function<void()> task) const;
  void sleep_for(std::chrono::nanoseconds duration) const;

  // Asks the event loop to exit with `code`; the request is posted. Once the loop has ended, a call on
  // the UI thread hides and releases the windows and ends the process at once with `code`.
  void exit(int code) const;

  AppState& internals() const { return *state_; }

 private:
  bool manage_erased(std::type_index type, std::shared_ptr<void> value) const;
  std::shared_ptr<void> state_erased(std::type_index type) const;

  std::shared_ptr<AppState> state_;
};

}  // namespace corvanta::fw
