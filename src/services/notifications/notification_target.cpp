/*
 * Builds the page script that carries out a notification's click action. The target is written as
 * a JSON string literal inside the assignment to location.href. The failure text is placed between
 * single quotes with no escaping, and the only texts passed in are the two constant ones here.
 */
#include "services/notifications/notification_target.h"

#include "services/json/json_string_literal.h"

namespace corvanta::services {
namespace {

std::string navigation_script(std::string_view target, std::string_view failure_text) {
  std::string script = "(function(){try{location.href = ";
  append_json_string_literal(script, target);
  script += ";}catch(e){console.error('";
  script += failure_text;
  script += "', e);}})();";
  return script;
}

}  // namespace

std::string open_url_script(std::string_view target) { return navigation_script(target, "open url failed"); }

std::string open_chat_script(std::string_view target) { return navigation_script(target, "open chat failed"); }

std::optional<std::string> notification_target_script(const NotificationActionData& data) {
  switch (data.action) {
    case NotificationAction::OPEN_URL:
      if (!data.url) return std::nullopt;
      return open_url_script(*data.url);
    case NotificationAction::OPEN_CHAT:
      if (!data.chatId) return std::nullopt;
      // For example, chatId "42" yields location.href = "/42".
      return open_chat_script("/" + *data.chatId);
  }
  return std::nullopt;
}

}  // namespace corvanta::services
