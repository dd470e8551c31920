// The bodies of the page's two notification commands and the click handler of a raised toast. Every
// failure is dropped silently: the page's call always resolves with null.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "corvanta/framework/app_handle.h"
#include "corvanta/framework/toast_platform.h"
#include "services/notifications/notification_records.h"

namespace corvanta::services {

// Attached to one toast. Holds its own copies of the application handle and of the action data, which
// are only read afterwards, so it may be called on any thread, any number of times.
class ToastActivationHandler {
 public:
  ToastActivationHandler(fw::AppHandle app, NotificationActionData data);

  // Runs the toast's action with the same copies each time; the argument text is not used. Gives the
  // success code 0.
  int on_toast_activated(const std::optional<std::string>& arguments) const;
  void operator()(const std::optional<std::string>& arguments) const { (void)on_toast_activated(arguments); }

 private:
  fw::AppHandle app_;
  NotificationActionData data_;
};

// Shows and focuses the main window (without unminimizing it) and sends its page to the action's
// target. Nothing happens when the action's field is absent or there is no main window. Off the UI
// thread, the three window operations are posted in order and not awaited.
void open_notification_target(const NotificationActionData& data, const fw::AppHandle& app);

// Raises a toast under the configuration's identifier; a click runs open_notification_target. `done`
// runs once the toast display has finished, whatever its outcome, on the thread where it finished
// (possibly after this returned).
void tauri_push_notification(const NotificationPayload& payload, const fw::AppHandle& app,
                             fw::ToastPlatform& toasts, std::function<void()> done);

void handle_notification_action(const NotificationActionData& data, const fw::AppHandle& app);

}  // namespace corvanta::services
