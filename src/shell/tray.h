// The tray icon's click toggle and its menu: "quit" and "admin".
#pragma once

#include <string>

#include "corvanta/framework/app_handle.h"
#include "corvanta/framework/events.h"
#include "corvanta/framework/tray.h"

namespace corvanta::shell {

// "location.href='https://" + the administration host + "/admin'".
std::string admin_navigation_script();

// Toggles the main window on the release of the left button, following the visible flag.
void handle_tray_icon_event(fw::Tray& tray, const fw::TrayIconEvent& event);

// "quit" exits with code 0; "admin" navigates the main window to the administration page.
void handle_tray_menu_event(const fw::AppHandle& app, const fw::MenuEvent& event);

}  // namespace corvanta::shell
