#include "gtk_tray.h"

#include "gtk_callback_guard.h"
#include "gtk_icon.h"
#include "tray_menu_entry.h"

// GtkStatusIcon is deprecated in GTK 3 but is the only tray API here that reports button releases.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace corvanta::linux_platform {
namespace {

std::optional<fw::MouseButton> mouse_button(guint button) {
  switch (button) {
    case 1: return fw::MouseButton::Left;
    case 2: return fw::MouseButton::Middle;
    case 3: return fw::MouseButton::Right;
    default: return std::nullopt;
  }
}

}  // namespace

GtkTray::GtkTray(fw::TraySetup setup)
    : icon_event_(std::move(setup.icon_event)),
      menu_event_(std::move(setup.menu_event)),
      icon_(gtk_status_icon_new()),
      menu_(GTK_WIDGET(g_object_ref_sink(gtk_menu_new()))) {
  if (setup.icon) {
    if (auto pixbuf = pixbuf_from_icon(*setup.icon)) gtk_status_icon_set_from_pixbuf(icon_.get(), pixbuf.get());
  }
  for (fw::NativeMenuItem* native : setup.items) {
    auto* entry = static_cast<TrayMenuEntry*>(native);
    items_.push_back(ref_object(entry->widget()));
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_.get()), entry->widget());
    auto& activation = activations_.emplace_back(std::make_unique<ItemActivation>(ItemActivation{this, entry->id()}));
    signals_.emplace_back(entry->widget(), "activate", G_CALLBACK(&GtkTray::on_item_activate), activation.get());
  }
  signals_.emplace_back(icon_.get(), "button-press-event", G_CALLBACK(&GtkTray::on_button), this);
  signals_.emplace_back(icon_.get(), "button-release-event", G_CALLBACK(&GtkTray::on_button), this);
  gtk_status_icon_set_visible(icon_.get(), TRUE);
}

GtkTray::~GtkTray() {
  signals_.clear();
  gtk_status_icon_set_visible(icon_.get(), FALSE);
  // The items belong to their own owners too; take them out before the menu goes.
  for (auto& item : items_) gtk_container_remove(GTK_CONTAINER(menu_.get()), item.get());
  gtk_widget_destroy(menu_.get());
}

fw::Status GtkTray::set_show_menu_on_left_click(bool enabled) {
  show_menu_on_left_click_ = enabled;
  return {};
}

gboolean GtkTray::on_button(GtkStatusIcon*, GdkEventButton* event, gpointer self) noexcept {
  guarded("tray click", [&] { static_cast<GtkTray*>(self)->handle_button(*event); });
  return TRUE;  // the status icon's own popup-menu and activate signals are not used
}

void GtkTray::handle_button(const GdkEventButton& event) {
  auto button = mouse_button(event.button);
  if (!button) return;
  fw::TrayIconEvent tray_event;
  tray_event.button = *button;
  tray_event.position = fw::Point{event.x_root, event.y_root};
  GdkRectangle area{};
  if (gtk_status_icon_get_geometry(icon_.get(), nullptr, &area, nullptr)) {
    tray_event.rect = fw::Rect{fw::Point{static_cast<double>(area.x), static_cast<double>(area.y)},
                               static_cast<double>(area.width), static_cast<double>(area.height)};
  }
  switch (event.type) {
    case GDK_BUTTON_PRESS:
      tray_event.kind = fw::TrayIconEvent::Kind::Click;
      tray_event.state = fw::ButtonState::Down;
      break;
    case GDK_BUTTON_RELEASE:
      tray_event.kind = fw::TrayIconEvent::Kind::Click;
      tray_event.state = fw::ButtonState::Up;
      break;
    case GDK_2BUTTON_PRESS:
      tray_event.kind = fw::TrayIconEvent::Kind::DoubleClick;
      tray_event.state = fw::ButtonState::Down;
      break;
    default:
      return;
  }
  const bool opens_menu = event.type == GDK_BUTTON_PRESS &&
                          (*button == fw::MouseButton::Right ||
                           (*button == fw::MouseButton::Left && show_menu_on_left_click_));
  if (opens_menu && !items_.empty()) {
    // Placed by the status icon, which knows where the tray host put it; the pointer-based placement
    // needs the event's window, which a status icon's events do not always carry.
    gtk_menu_popup(menu(), nullptr, nullptr, gtk_status_icon_position_menu, icon_.get(), event.button, event.time);
  }
  if (icon_event_) icon_event_(tray_event);
}

void GtkTray::on_item_activate(GtkMenuItem* item, gpointer data) noexcept {
  // Activation can also be requested programmatically, past the item's insensitivity.
  if (!gtk_widget_is_sensitive(GTK_WIDGET(item))) return;
  guarded("tray menu choice", [&] {
    auto* activation = static_cast<ItemActivation*>(data);
    if (activation->tray->menu_event_) activation->tray->menu_event_(fw::MenuEvent{activation->id});
  });
}

}  // namespace corvanta::linux_platform

G_GNUC_END_IGNORE_DEPRECATIONS
