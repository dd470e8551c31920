/*
 * Connects the notification commands to the toast display and the main window. Pushing a
 * notification raises a toast whose handler keeps a copy of the action data. Both a click on that
 * toast and handle_notification_action lead to open_notification_target. It builds the navigation
 * script, shows and focuses the main window, and then evaluates the script in the main webview.
 */
#include "services/notifications/toast_commands.h"

#include "corvanta/config/app_configuration.h"
#include "corvanta/framework/window.h"
#include "services/notifications/notification_target.h"
#include "services/notifications/toast_display.h"

namespace corvanta::services {

ToastActivationHandler::ToastActivationHandler(fw::AppHandle app, NotificationActionData data)
    : app_(std::move(app)), data_(std::move(data)) {}

// Gives 0 whether or not the navigation happened.
int ToastActivationHandler::on_toast_activated(const std::optional<std::string>& /*arguments*/) const {
  open_notification_target(data_, app_);
  return 0;
}

void open_notification_target(const NotificationActionData& data, const fw::AppHandle& app) {
  // The script is built first, so an action without a target leaves the window untouched.
  const auto script = notification_target_script(data);
  if (!script) return;
  const auto window = app.get_window("main");
  if (!window) return;
  (void)window->show();
  (void)window->set_focus();
  if (const auto webview = app.get_webview("main")) (void)webview->eval(*script);
}

void tauri_push_notification(const NotificationPayload& payload, const fw::AppHandle& app,
                             fw::ToastPlatform& toasts, std::function<void()> done) {
  ToastActivationHandler handler(app, payload.data);
  // The completion wrapper ignores the status, so a failed toast still just calls done.
  show_toast(toasts, app.config().identifier, payload.title, payload.message, std::move(handler),
             sleep_on_calling_thread, [done = std::move(done)](const fw::Status&) { done(); });
}

void handle_notification_action(const NotificationActionData& data, const fw::AppHandle& app) {
  open_notification_target(data, app);
}

}  // namespace corvanta::services
