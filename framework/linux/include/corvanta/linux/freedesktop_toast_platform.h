// Desktop toasts as freedesktop notifications (org.freedesktop.Notifications over D-Bus).
//
// A toast document's text elements with id 1 and 2 become the notification's summary and body (each cut
// to 4,096 characters), the application id its app name and desktop-entry hint; every notification
// carries the action "default" (a click on its body). A click on a notification shown by this platform
// runs the toast's activation handlers on the platform's D-Bus thread, with the root element's launch
// attribute as the argument. The major version reported is 10, the modern toast family ("ToastGeneric").
#pragma once

#include <chrono>
#include <memory>
#include <mutex>

#include "corvanta/framework/toast_platform.h"

namespace corvanta::linux_platform {

class NotificationSession;

class FreedesktopToastPlatform final : public fw::ToastPlatform {
 public:
  // Long enough for a server that the bus starts on demand. Show waits for the server on a D-Bus thread
  // of the platform's, so a server that hangs holds up no caller.
  static constexpr std::chrono::milliseconds kDefaultCallTimeout{5000};

  // Nothing is connected until the first notifier is created. Show fails when the server leaves a call
  // unanswered for `call_timeout`, or leaves the bus before it answered.
  explicit FreedesktopToastPlatform(std::chrono::milliseconds call_timeout = kDefaultCallTimeout);
  ~FreedesktopToastPlatform() override;
  FreedesktopToastPlatform(const FreedesktopToastPlatform&) = delete;
  FreedesktopToastPlatform& operator=(const FreedesktopToastPlatform&) = delete;

  std::uint32_t major_version() const override { return 10; }
  fw::Result<std::unique_ptr<fw::XmlDocument>> create_xml_document() override;
  fw::Result<std::unique_ptr<fw::ToastNotification>> create_toast(fw::XmlDocument& document) override;
  // Starts the D-Bus thread, which connects to the session bus, the first time and after it found no
  // session bus; returns at once. Without a session bus, show fails.
  fw::Result<std::unique_ptr<fw::ToastNotifier>> create_notifier(const std::string& app_id) override;

 private:
  const std::chrono::milliseconds call_timeout_;
  std::mutex mutex_;
  std::shared_ptr<NotificationSession> session_;
};

}  // namespace corvanta::linux_platform
