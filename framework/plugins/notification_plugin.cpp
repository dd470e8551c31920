/*
 * NotificationPlugin answers the page's notification commands: every permission query resolves as
 * granted, and notify or show checks the options, then passes title and body to the platform's
 * show_notification. A command it does not know returns false, for another handler to take.
 */
#include <string_view>

#include "../runtime/app_state.h"
#include "corvanta/framework/plugins.h"
#include "plugin_args.h"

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
    // Resolves a boolean here, while the two commands below resolve the string "granted".
    if (command == "is_permission_granted") {
      invoke.resolver.resolve(true);
    } else if (command == "request_permission" || command == "permission_state") {
      invoke.resolver.resolve("granted");
    } else if (command == "notify" || command == "show") {
      notify(invoke, command);
    } else {
      return false;
    }
    return true;
  }

 private:
  struct NotificationText {
    std::string title;
    std::string body;
  };

  // The page's options: an object with a string title and, unless absent or null, a string body.
  static Result<NotificationText> notification_text(const Invoke& invoke, std::string_view command) {
    const auto* options = find_arg(invoke, "options");
    if (!options) return missing_arg(command, "options");
    // title is looked up only on an object, so a non-object falls into the same error.
    const auto title = options->is_object() ? options->find("title") : options->end();
    if (!options->is_object() || title == options->end() || !title->is_string())
      return invalid_arg(command, "options", "expected an object with a string `title`");
    const auto body = options->find("body");
    // An absent or null body becomes an empty string, not an error.
    if (body == options->end() || body->is_null()) return NotificationText{title->get<std::string>(), ""};
    if (!body->is_string()) return invalid_arg(command, "options", "expected `body` to be a string");
    return NotificationText{title->get<std::string>(), body->get<std::string>()};
  }

  static void notify(Invoke& invoke, std::string_view command) {
    auto text = notification_text(invoke, command);
    // Bad options reject the call with the message, and nothing is shown.
    if (!text) return invoke.resolver.reject_text(text.error().message);
    // A failure of the desktop service rejects with its message; success resolves with null.
    if (auto shown = invoke.app.internals().platform.show_notification(text.value().title, text.value().body); !shown)
      return invoke.resolver.reject_text(shown.error().message);
    invoke.resolver.resolve(nullptr);
  }

  std::string page_script_;
};

}  // namespace

// The page script is kept and handed back by page_script().
std::unique_ptr<Plugin> make_notification_plugin(std::string page_script) {
  return std::make_unique<NotificationPlugin>(std::move(page_script));
}

}  // namespace corvanta::fw
