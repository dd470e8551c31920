#include <string_view>

#include "../runtime/app_state.h"
#include "corvanta/framework/plugins.h"

namespace corvanta::fw {
namespace {

// The page's Notification API: permission is always granted; notify goes to the desktop's
// notification service.
class NotificationPlugin final : public Plugin {
 public:
  explicit NotificationPlugin(std::string page_script) : page_script_(std::move(page_script)) {}

  std::string_view name() const override { return "notification"; }
  std::string page_script() const override { return page_script_; }

  bool handle(std::string_view command, Invoke& invoke) override {
    if (command == "is_permission_granted") {
      invoke.resolver.resolve(true);
    } else if (command == "request_permission" || command == "permission_state") {
      invoke.resolver.resolve("granted");
    } else if (command == "notify" || command == "show") {
      notify(invoke);
    } else {
      return false;
    }
    return true;
  }

 private:
  static void notify(Invoke& invoke) {
    const auto* payload = std::get_if<nlohmann::json>(&invoke.payload);
    const nlohmann::json options =
        payload && payload->is_object() && payload->contains("options") ? (*payload)["options"] : nlohmann::json();
    auto text = [&](const char* key) {
      return options.is_object() && options.contains(key) && options[key].is_string() ? options[key].get<std::string>()
                                                                                        : std::string();
    };
    if (auto shown = invoke.app.internals().platform.show_notification(text("title"), text("body")); !shown) {
      invoke.resolver.reject_text(shown.error().message);
      return;
    }
    invoke.resolver.resolve(nullptr);
  }

  std::string page_script_;
};

}  // namespace

std::unique_ptr<Plugin> make_notification_plugin(std::string page_script) {
  return std::make_unique<NotificationPlugin>(std::move(page_script));
}

}  // namespace corvanta::fw
