/*
 * Gives AppHandle its operations by forwarding each one to the shared AppState, its context or its
 * platform, so every copy of a handle reaches the same state.
 */
#include "corvanta/framework/app_handle.h"

#include "app_state.h"
#include "corvanta/framework/tray.h"

namespace corvanta::fw {

std::shared_ptr<Window> AppHandle::get_window(std::string_view label) const { return state_->find_window(label); }

std::shared_ptr<WebView> AppHandle::get_webview(std::string_view label) const { return state_->find_webview(label); }

// False when a value of this type is already managed; the first value stays.
bool AppHandle::manage_erased(std::type_index type, std::shared_ptr<void> value) const {
  return state_->manage(type, std::move(value));
}

std::shared_ptr<void> AppHandle::state_erased(std::type_index type) const { return state_->state(type); }

const config::AppConfiguration& AppHandle::config() const { return state_->context.config; }

const config::PackageInfo& AppHandle::package_info() const { return state_->context.packageInfo; }

// Null when the context has no default icon; the pointer stays valid as long as the state's
// context does.
const IconImage* AppHandle::default_window_icon() const {
  const auto& icon = state_->context.defaultWindowIcon;
  return icon ? &*icon : nullptr;
}

void AppHandle::spawn(std::function<void()> task) const { state_->platform.spawn(std::move(task)); }

void AppHandle::sleep_for(std::chrono::nanoseconds duration) const { state_->platform.sleep_for(duration); }

void AppHandle::exit(int code) const { state_->request_exit(code); }

TrayBuilder AppHandle::tray_builder() const { return TrayBuilder(*this); }

}  // namespace corvanta::fw
