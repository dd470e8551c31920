#include "services/notifications/toast_display.h"

#include <chrono>
#include <thread>

#include "services/notifications/toast_document.h"

namespace corvanta::services {

fw::Status show_toast(fw::ToastPlatform& platform, const std::string& app_id, std::string_view title,
                      std::string_view message, fw::ToastActivated on_activated) {
  auto document = platform.create_xml_document();
  if (!document.ok()) return document.error();
  const std::string text = compose_toast_document(toast_binding_template(platform.major_version()),
                                                  escape_xml_text(title), escape_xml_text(message));
  if (auto loaded = document.value()->load_xml(text); !loaded.ok()) return loaded;
  auto toast = platform.create_toast(*document.value());
  if (!toast.ok()) return toast.error();
  if (auto registered = toast.value()->add_activated(std::move(on_activated)); !registered.ok()) return registered;
  auto notifier = platform.create_notifier(app_id);
  if (!notifier.ok()) return notifier.error();
  auto shown = notifier.value()->show(*toast.value());
  // Gives the platform a moment with the toast before our references to it are released.
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return shown;
}

}  // namespace corvanta::services
