// The framework's plugins: window commands for the calling page's own window, the URL opener and
// desktop notifications.
#pragma once

#include <memory>
#include <string>

#include "corvanta/framework/plugin.h"

namespace corvanta::fw {

// "window": is_maximized, maximize, unmaximize, minimize, hide, start_dragging. Always registered.
std::unique_ptr<Plugin> make_window_plugin();

// "opener": open_url within the access rules' URL scope; with `link_click_script` the page also gets
// the script that hands qualifying link clicks to the desktop's default handler.
std::unique_ptr<Plugin> make_opener_plugin(bool link_click_script);

// "notification": the page's Notification API, with `page_script` as its page script.
std::unique_ptr<Plugin> make_notification_plugin(std::string page_script);

}  // namespace corvanta::fw
