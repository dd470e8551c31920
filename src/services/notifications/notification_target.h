// Where a notification's click action sends the main window's page, as the script that does it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "services/notifications/notification_records.h"

namespace corvanta::services {

// Scripts that set location.href to `target`, encoded as a JSON string literal; an exception in the
// page is caught and written to its console.
std::string open_url_script(std::string_view target);
std::string open_chat_script(std::string_view target);

// OPEN_URL goes to the url as given, OPEN_CHAT to "/" and the chat id as given (no encoding, no check).
// None when the action's field is absent: such a click does nothing at all.
std::optional<std::string> notification_target_script(const NotificationActionData& data);

}  // namespace corvanta::services
