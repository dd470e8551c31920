// The desktop's services that the framework's plugins use: the default URL handler and the
// notification service.
#pragma once

#include <string>

#include "corvanta/framework/result.h"

namespace corvanta::linux_platform {

// Hands `url` to the desktop's default handler for its scheme; no shell is involved.
fw::Status launch_default_handler(const std::string& url);

// Sends org.freedesktop.Notifications.Notify on the session bus without waiting for the bus or the
// server; title and body are cut to the notification text bound. A non-empty `desktop_entry` goes with
// it as the `desktop-entry` hint, by which servers show the program's icon and name. Fails only for
// text that is not UTF-8; without a session bus, nothing is shown and standard error says so.
fw::Status send_desktop_notification(const std::string& app_name, const std::string& desktop_entry,
                                     const std::string& title, const std::string& body);

}  // namespace corvanta::linux_platform
