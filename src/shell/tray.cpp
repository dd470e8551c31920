/*
 * Handles the tray icon's clicks and its menu. A left-button release toggles the main window,
 * going by the shared visible flag and keeping the flag in step. Before the flag is registered,
 * the toggle asks the window itself whether it is visible. The "admin" item loads the
 * administration page in the main web view.
 */
#include "shell/tray.h"

#include "corvanta/config/build_settings.h"
#include "corvanta/framework/window.h"
#include "shell/shared_state.h"
#include "shell/window_labels.h"

namespace corvanta::shell {
namespace {

void bring_back(fw::Window& window) {
  (void)window.unminimize();
  (void)window.show();
  (void)window.set_focus();
}

}  // namespace

std::string admin_navigation_script() {
  return "location.href='https://" + std::string(config::build::kAdminHost) + "/admin'";
}

void handle_tray_icon_event(fw::Tray& tray, const fw::TrayIconEvent& event) {
  // Only a completed left click counts, so pressing the button and other buttons do nothing.
  if (event.kind != fw::TrayIconEvent::Kind::Click || event.button != fw::MouseButton::Left ||
      event.state != fw::ButtonState::Up) {
    return;
  }
  const fw::AppHandle app = tray.app();
  auto main = app.get_window(kMainLabel);
  if (!main) return;
  if (auto flag = app.state<MainVisibilityState>()) {
    if (flag->visible.load()) {
      (void)main->hide();
      flag->visible.store(false);
    } else {
      bring_back(*main);
      flag->visible.store(true);
    }
    return;
  }
  // The window is asked only when no flag is registered yet; a failed query counts as hidden and
  // brings the window back.
  auto visible = main->is_visible();
  if (visible && visible.value()) {
    (void)main->hide();
  } else {
    bring_back(*main);
  }
}

void handle_tray_menu_event(const fw::AppHandle& app, const fw::MenuEvent& event) {
  if (event.id == "quit") {
    app.exit(0);
  } else if (event.id == "admin") {
    // Nothing happens if the main web view is gone; menu ids other than "quit" and "admin" are
    // ignored.
    if (auto webview = app.get_webview(kMainLabel)) (void)webview->eval(admin_navigation_script());
  }
}

}  // namespace corvanta::shell
