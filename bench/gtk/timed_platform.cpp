#include "timed_platform.h"

#include <string>

#include "bench_clock.h"
#include "corvanta/config/window_entry.h"

namespace corvanta::bench {

fw::Result<std::unique_ptr<fw::NativeWindow>> TimedPlatform::create_window(fw::WindowSetup setup) {
  const std::string label = setup.entry ? setup.entry->label : "unnamed";
  report_milestone(("window-" + label + "-begin").c_str());
  auto window = inner_.create_window(std::move(setup));
  report_milestone(("window-" + label + "-end").c_str());
  return window;
}

fw::Result<std::unique_ptr<fw::NativeMenuItem>> TimedPlatform::create_menu_item(const std::string& id,
                                                                                  const std::string& text,
                                                                                  bool enabled) {
  report_milestone("setup-begin");
  return inner_.create_menu_item(id, text, enabled);
}

fw::Result<std::unique_ptr<fw::NativeTray>> TimedPlatform::create_tray(fw::TraySetup setup) {
  report_milestone("tray-begin");
  auto tray = inner_.create_tray(std::move(setup));
  report_milestone("tray-end");
  return tray;
}

void TimedPlatform::spawn(std::function<void()> task) {
  report_milestone("setup-end");
  inner_.spawn(std::move(task));
}

}  // namespace corvanta::bench
