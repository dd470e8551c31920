/*
 * Keeps the main window and the shared visible flag in step for three moments: the app becoming
 * ready, a close request, and a check ten seconds after setup. A close on "main" is turned into a
 * hide, so the window lives on for the tray to bring back. Other windows close normally.
 */
#include "shell/main_window.h"

#include <chrono>

#include "shell/shared_state.h"
#include "shell/window_labels.h"

namespace corvanta::shell {

void handle_run_event(const fw::AppHandle& app, const fw::RunEvent& event) {
  if (event.kind != fw::RunEventKind::Ready) return;
  auto main = app.get_window(kMainLabel);
  if (!main) return;
  (void)main->unminimize();
  (void)main->show();
  (void)main->set_focus();
  store_main_visibility(app, true);
}

void handle_window_event(fw::Window& window, fw::WindowEvent& event) {
  if (event.kind() != fw::WindowEvent::Kind::CloseRequested || window.label() != kMainLabel) return;
  // The close is refused before the hide, so the window is never destroyed.
  event.prevent_close();
  (void)window.hide();
  store_main_visibility(window.app(), false);
}

void splash_fallback_task(fw::AppHandle app) {
  app.sleep_for(std::chrono::seconds(10));
  // A failed visibility query counts as not visible.
  if (auto main = app.get_window(kMainLabel)) {
    auto visible = main->is_visible();
    if (!visible || !visible.value()) {
      (void)main->show();
      (void)main->set_focus();
      store_main_visibility(app, true);
    }
  }
  if (auto splash = app.get_window(kSplashLabel)) {
    auto visible = splash->is_visible();
    // A failed query leaves the splash window open.
    if (visible && visible.value()) (void)splash->close();
  }
}

}  // namespace corvanta::shell
