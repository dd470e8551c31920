#include "shell/setup.h"

#include <memory>

#include "corvanta/framework/tray.h"
#include "shell/main_window.h"
#include "shell/shared_state.h"
#include "shell/tray.h"
#include "shell/tray_image.h"

namespace corvanta::shell {

// A failure before the tray is built returns before any shared value is registered or the task runs;
// the items and the menu created so far are released with their handles.
fw::Status setup_app(const fw::AppHandle& app) {
  fw::AppHandle handle = app;
  auto quit = handle.create_menu_item("quit", "Quit", true, std::nullopt);
  if (!quit) return quit.error();
  auto admin = handle.create_menu_item("admin", "Admin", false, std::nullopt);
  if (!admin) return admin.error();
  auto menu = handle.create_menu({quit.value(), admin.value()});
  if (!menu) return menu.error();

  auto tray = handle.tray_builder()
                  .menu(menu.value())
                  .icon(tray_icon_image(handle, tray_image_path()))
                  .on_tray_icon_event(handle_tray_icon_event)
                  .on_menu_event(handle_tray_menu_event)
                  .build();
  if (!tray) return tray.error();
  (void)tray.value()->set_show_menu_on_left_click(false);

  handle.manage(std::make_shared<AdminMenuState>(AdminMenuState{admin.value()}));
  handle.manage(std::make_shared<MainVisibilityState>());
  handle.spawn([handle] { splash_fallback_task(handle); });
  return {};
}

}  // namespace corvanta::shell
