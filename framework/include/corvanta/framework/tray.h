// Menu items as shared handles, menus, and the tray icon.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corvanta/framework/app_handle.h"
#include "corvanta/framework/events.h"
#include "corvanta/framework/icon_image.h"
#include "corvanta/framework/result.h"

namespace corvanta::fw {

// NativeMenuItem and NativeTray need no definition here because they appear only behind pointers,
// and Tray is declared early because TrayIconHandler names it before its definition.
class NativeMenuItem;
class NativeTray;
class Tray;

// Copies name the same native item.
class MenuItem {
 public:
  struct Shared;
  explicit MenuItem(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

  const std::string& id() const;
  const std::string& text() const;
  bool is_enabled() const;
  // The method is const because it changes the shared item and not this handle, and the Status
  // lets a refused change reach the caller.
  Status set_enabled(bool enabled) const;
  // This is the platform's item, of the kind that TraySetup::items passes to create_tray in menu
  // order.
  NativeMenuItem* native() const;

 private:
  std::shared_ptr<Shared> shared_;
};

class Menu {
 public:
  // The items are moved in, and items() hands out the same shared handles, so a change made
  // through one of them reaches the item itself.
  explicit Menu(std::vector<MenuItem> items) : items_(std::move(items)) {}
  const std::vector<MenuItem>& items() const { return items_; }

 private:
  std::vector<MenuItem> items_;
};

using TrayIconHandler = std::function<void(Tray&, const TrayIconEvent&)>;
using MenuEventHandler = std::function<void(const AppHandle&, const MenuEvent&)>;

class TrayBuilder {
 public:
  explicit TrayBuilder(AppHandle app) : app_(std::move(app)) {}
  // Each setter returns the builder so that calls can be chained, and build() reports failure
  // through its Result.
  TrayBuilder& menu(Menu menu);
  TrayBuilder& icon(std::optional<IconImage> icon);
  TrayBuilder& on_tray_icon_event(TrayIconHandler handler);
  TrayBuilder& on_menu_event(MenuEventHandler handler);
  Result<std::shared_ptr<Tray>> build();

 private:
  AppHandle app_;
  std::optional<Menu> menu_;
  std::optional<IconImage> icon_;
  TrayIconHandler icon_handler_;
  MenuEventHandler menu_handler_;
};

// Keeps its menu's items for as long as the native tray, which may build its icons from them later.
class Tray : public std::enable_shared_from_this<Tray> {
 public:
  Tray(AppHandle app, std::optional<Menu> menu, std::unique_ptr<NativeTray> native);
  ~Tray();
  AppHandle app() const { return app_; }
  Status set_show_menu_on_left_click(bool enabled);

 private:
  AppHandle app_;
  // menu_ is declared before native_ and so is destroyed after it, which keeps the items alive
  // while the native tray is torn down.
  std::optional<Menu> menu_;
  std::unique_ptr<NativeTray> native_;
};

}  // namespace corvanta::fw
