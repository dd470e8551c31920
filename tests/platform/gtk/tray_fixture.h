// What the tray tests share: the platform, the menu items "quit" (enabled) and "admin" (disabled) in
// this order, the events that the built tray reports (with the activation token each came with), and
// the failure it reports.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "activation_token.h"
#include "gtk_test_support.h"
#include "system_tray.h"

namespace corvanta::linux_platform {

inline void PrintTo(TrayKind kind, std::ostream* out) {
  switch (kind) {
    case TrayKind::StatusNotifierItem: *out << "StatusNotifierItem"; break;
    case TrayKind::XEmbed: *out << "XEmbed"; break;
    case TrayKind::Absent: *out << "Absent"; break;
  }
}

}  // namespace corvanta::linux_platform

namespace corvanta::linux_platform::testing {

class TrayFixture : public ::testing::Test {
 protected:
  fw::TraySetup tray_setup(fw::IconImage icon) {
    quit_ = std::move(platform_->create_menu_item("quit", "Quit", true)).value();
    admin_ = std::move(platform_->create_menu_item("admin", "Admin", false)).value();
    fw::TraySetup setup;
    setup.app_id = "com.corvanta.desktop";
    setup.items = {quit_.get(), admin_.get()};
    setup.icon = std::move(icon);
    setup.icon_event = [this](const fw::TrayIconEvent& event) {
      icon_events_.push_back(event);
      activation_tokens_.push_back(current_activation_token());
      if (on_icon_event_) on_icon_event_(event);
    };
    setup.menu_event = [this](const fw::MenuEvent& event) { menu_events_.push_back(event.id); };
    setup.failed = [this](const std::string& reason) { failure_ = reason; };
    return setup;
  }

  // The tray the platform builds, for the system trays that run (start them first), with the menu off
  // the left button as the shell has it, and the one that shows its icon once that is on a system tray
  // of `kind` (null when it never is).
  template <class ShownTray>
  ShownTray* build_tray_shown_on(TrayKind kind, fw::IconImage icon) {
    auto tray = platform_->create_tray(tray_setup(std::move(icon)));
    if (!tray) {
      ADD_FAILURE() << tray.error().message;
      return nullptr;
    }
    tray_ = std::move(tray).value();
    (void)tray_->set_show_menu_on_left_click(false);
    auto* system_tray = dynamic_cast<SystemTray*>(tray_.get());
    if (!system_tray || !pump_until([&] { return system_tray->kind() == kind; })) return nullptr;
    return dynamic_cast<ShownTray*>(system_tray->shown());
  }

  std::unique_ptr<GtkPlatform> platform_ = make_platform();
  std::unique_ptr<fw::NativeMenuItem> quit_;
  std::unique_ptr<fw::NativeMenuItem> admin_;
  std::unique_ptr<fw::NativeTray> tray_;
  std::vector<fw::TrayIconEvent> icon_events_;
  std::vector<std::string> activation_tokens_;
  std::function<void(const fw::TrayIconEvent&)> on_icon_event_;
  std::vector<std::string> menu_events_;
  std::optional<std::string> failure_;
};

}  // namespace corvanta::linux_platform::testing
