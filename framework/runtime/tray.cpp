/*
 * Builds menu items and system trays over the platform's native objects. A MenuItem keeps its
 * state in one shared record, so every copy sees the same enabled flag and native item.
 * TrayBuilder collects a menu, an icon and handlers, asks the platform for the native tray, then
 * wraps it in a Tray that the app state keeps. Tray icon events reach the Tray through a weak slot
 * that is filled after construction.
 */
#include "corvanta/framework/tray.h"

#include <atomic>

#include "app_state.h"
#include "corvanta/framework/platform.h"

namespace corvanta::fw {

struct MenuItem::Shared {
  std::string id;
  std::string text;
  // Atomic, so is_enabled can read it from any thread while the UI thread writes it.
  std::atomic<bool> enabled;
  std::unique_ptr<NativeMenuItem> native;
  EventLoop* loop;
};

const std::string& MenuItem::id() const { return shared_->id; }
const std::string& MenuItem::text() const { return shared_->text; }
bool MenuItem::is_enabled() const { return shared_->enabled; }
NativeMenuItem* MenuItem::native() const { return shared_->native.get(); }

Status MenuItem::set_enabled(bool enabled) const {
  auto shared = shared_;
  auto apply = [shared, enabled] {
    shared->enabled = enabled;
    shared->native->set_enabled(enabled);
  };
  // On the UI thread the change applies at once; from any other thread it is posted, and success
  // only means it was queued.
  if (shared->loop->is_ui_thread()) {
    apply();
    return {};
  }
  if (!shared->loop->post(apply)) return Error{"the event loop has ended"};
  return {};
}

Result<MenuItem> AppHandle::create_menu_item(std::string id, std::string text, bool enabled,
                                             std::optional<std::string> /*accelerator*/) const {
  // The native item is created first, and if the platform fails no MenuItem is made.
  auto native = state_->platform.create_menu_item(id, text, enabled);
  if (!native) return native.error();
  auto shared = std::make_shared<MenuItem::Shared>();
  shared->id = std::move(id);
  shared->text = std::move(text);
  shared->enabled = enabled;
  shared->native = std::move(native).value();
  shared->loop = &state_->loop();
  return MenuItem(std::move(shared));
}

Result<Menu> AppHandle::create_menu(std::vector<MenuItem> items) const { return Menu(std::move(items)); }

TrayBuilder& TrayBuilder::menu(Menu menu) {
  menu_ = std::move(menu);
  return *this;
}

TrayBuilder& TrayBuilder::icon(std::optional<IconImage> icon) {
  icon_ = std::move(icon);
  return *this;
}

TrayBuilder& TrayBuilder::on_tray_icon_event(TrayIconHandler handler) {
  icon_handler_ = std::move(handler);
  return *this;
}

TrayBuilder& TrayBuilder::on_menu_event(MenuEventHandler handler) {
  menu_handler_ = std::move(handler);
  return *this;
}

Result<std::shared_ptr<Tray>> TrayBuilder::build() {
  TraySetup setup;
  setup.app_id = app_.internals().context.config.identifier;
  if (menu_) {
    // The tray receives raw pointers to the items' native parts, which the items' shared records
    // own.
    for (const auto& item : menu_->items()) setup.items.push_back(item.native());
  }
  setup.icon = icon_;
  // The tray exists only after the native icon does; events reach it through this slot.
  auto slot = std::make_shared<std::weak_ptr<Tray>>();
  setup.icon_event = [slot, handler = icon_handler_](const TrayIconEvent& event) {
    // An event that arrives before the slot is filled finds no tray and is dropped.
    if (auto tray = slot->lock(); tray && handler) handler(*tray, event);
  };
  setup.menu_event = [app = app_, handler = menu_handler_](const MenuEvent& event) {
    if (handler) handler(app, event);
  };
  // A tray the platform gives up on later fails the start as a tray that could not be built does.
  setup.failed = [weak_app = std::weak_ptr<AppState>(app_.internals().shared_from_this())](const std::string& reason) {
    if (auto app = weak_app.lock()) app->fail_start("Failed to setup app: " + reason);
  };
  auto native = app_.internals().platform.create_tray(std::move(setup));
  if (!native) return native.error();
  auto tray = std::make_shared<Tray>(app_, menu_, std::move(native).value());
  *slot = tray;
  // The app state keeps the tray until release_all, so the caller may drop the returned pointer.
  app_.internals().keep_tray(tray);
  return tray;
}

Tray::Tray(AppHandle app, std::optional<Menu> menu, std::unique_ptr<NativeTray> native)
    : app_(std::move(app)), menu_(std::move(menu)), native_(std::move(native)) {}

Tray::~Tray() = default;

Status Tray::set_show_menu_on_left_click(bool enabled) { return native_->set_show_menu_on_left_click(enabled); }

}  // namespace corvanta::fw
