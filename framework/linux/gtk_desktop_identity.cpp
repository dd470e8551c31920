#include "gtk_desktop_identity.h"

#include <gdk/gdk.h>

#include <mutex>

namespace corvanta::linux_platform {
namespace {

std::once_flag named;
std::string entry_name;

}  // namespace

// GDK takes the Wayland app id and the WM_CLASS name from the program name, and the WM_CLASS class from
// the program class, each time it makes a window.
void name_program_for_desktop(const std::string& app_id, const std::string& app_name) {
  if (app_id.empty()) return;
  std::call_once(named, [&] {
    g_set_prgname(app_id.c_str());
    gdk_set_program_class(app_id.c_str());
    if (!app_name.empty()) g_set_application_name(app_name.c_str());
    entry_name = app_id;
  });
}

std::string desktop_entry_name() { return entry_name; }

}  // namespace corvanta::linux_platform
