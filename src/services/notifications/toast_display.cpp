/*
 * Raises a toast in a fixed order of steps. It creates an XML document, loads the composed text
 * into it, creates the toast, registers the activation handler, creates the notifier and shows the
 * toast. A failed step ends the sequence and passes its status to done. The show callback holds
 * shared references to the toast and the notifier until it has run.
 */
#include "services/notifications/toast_display.h"

#include <memory>
#include <thread>

#include "services/notifications/toast_document.h"

namespace corvanta::services {

void sleep_on_calling_thread(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

void show_toast(fw::ToastPlatform& platform, const std::string& app_id, std::string_view title,
                std::string_view message, fw::ToastActivated on_activated, ToastSleep sleep,
                std::function<void(fw::Status)> done) {
  auto document = platform.create_xml_document();
  if (!document.ok()) return done(document.error());
  // Title and message are escaped before they are inserted, and the binding is chosen from the
  // platform's major version.
  const std::string text = compose_toast_document(toast_binding_template(platform.major_version()),
                                                  escape_xml_text(title), escape_xml_text(message));
  if (auto loaded = document.value()->load_xml(text); !loaded.ok()) return done(loaded);
  auto created = platform.create_toast(*document.value());
  if (!created.ok()) return done(created.error());
  std::shared_ptr<fw::ToastNotification> toast = std::move(created).value();
  if (auto registered = toast->add_activated(std::move(on_activated)); !registered.ok()) return done(registered);
  auto made = platform.create_notifier(app_id);
  if (!made.ok()) return done(made.error());
  std::shared_ptr<fw::ToastNotifier> notifier = std::move(made).value();
  // The reference is taken before the capture moves the pointer out of toast, which leaves that
  // variable empty.
  fw::ToastNotification& shown_toast = *toast;
  notifier->show(shown_toast, [toast = std::move(toast), notifier, sleep = std::move(sleep),
                               done = std::move(done)](fw::Status shown) mutable {
    // Gives the platform a moment with the toast before our references to it are released.
    sleep(std::chrono::milliseconds(10));
    // The references are released here, before done runs, rather than when the callback itself is
    // destroyed.
    toast.reset();
    notifier.reset();
    done(std::move(shown));
  });
}

}  // namespace corvanta::services
