// What the tray tests share: the platform, the menu items "quit" (enabled) and "admin" (disabled) in
// this order, and the events that the built tray reports.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gtk_test_support.h"

namespace corvanta::linux_platform::testing {

class TrayFixture : public ::testing::Test {
 protected:
  // Builds the tray that the platform chooses for the system trays that run: start them first.
  fw::Result<std::unique_ptr<fw::NativeTray>> build_tray(fw::IconImage icon) {
    quit_ = std::move(platform_->create_menu_item("quit", "Quit", true)).value();
    admin_ = std::move(platform_->create_menu_item("admin", "Admin", false)).value();
    fw::TraySetup setup;
    setup.app_id = "com.corvanta.desktop";
    setup.items = {quit_.get(), admin_.get()};
    setup.icon = std::move(icon);
    setup.icon_event = [this](const fw::TrayIconEvent& event) { icon_events_.push_back(event); };
    setup.menu_event = [this](const fw::MenuEvent& event) { menu_events_.push_back(event.id); };
    return platform_->create_tray(std::move(setup));
  }

  std::unique_ptr<GtkPlatform> platform_ = make_platform();
  std::unique_ptr<fw::NativeMenuItem> quit_;
  std::unique_ptr<fw::NativeMenuItem> admin_;
  std::vector<fw::TrayIconEvent> icon_events_;
  std::vector<std::string> menu_events_;
};

}  // namespace corvanta::linux_platform::testing
