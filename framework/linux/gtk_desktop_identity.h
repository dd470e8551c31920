// The name under which the desktop knows the program.
#pragma once

#include <string>

namespace corvanta::linux_platform {

// Gives the process its desktop identity, once: the Wayland app id and both parts of the X11 WM_CLASS
// of every window made afterwards become `app_id`, which is also the name of the program's desktop
// entry, so docks, task switchers and notification servers find the entry's icon and name; `app_name`
// becomes the application name. Later calls change nothing. UI thread, before the first window.
void name_program_for_desktop(const std::string& app_id, const std::string& app_name);

// The identity given above, for the `desktop-entry` hint of notifications; empty before it was given.
std::string desktop_entry_name();

}  // namespace corvanta::linux_platform
