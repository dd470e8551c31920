// The XEmbed tray: a GtkStatusIcon, which reports presses and releases of every button (needed for the
// left-button toggle), with a GtkMenu of the platform's menu items. It shows only where an X11 system tray
// embeds it, so the platform builds it only when the choice of tray falls on one (tray_choice.h).
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "corvanta/framework/platform.h"
#include "gtk_owners.h"

namespace corvanta::linux_platform {

class GtkTray final : public fw::NativeTray {
 public:
  explicit GtkTray(fw::TraySetup setup);
  ~GtkTray() override;
  GtkTray(const GtkTray&) = delete;
  GtkTray& operator=(const GtkTray&) = delete;

  fw::Status set_show_menu_on_left_click(bool enabled) override;

  GtkStatusIcon* status_icon() const { return icon_.get(); }
  GtkMenu* menu() const { return GTK_MENU(menu_.get()); }

 private:
  struct ItemActivation {
    GtkTray* tray;
    std::string id;
  };

  static gboolean on_button(GtkStatusIcon*, GdkEventButton* event, gpointer self) noexcept;
  static void on_item_activate(GtkMenuItem*, gpointer activation) noexcept;
  void handle_button(const GdkEventButton& event);

  std::function<void(const fw::TrayIconEvent&)> icon_event_;
  std::function<void(const fw::MenuEvent&)> menu_event_;
  bool show_menu_on_left_click_ = true;
  GObjectPtr<GtkStatusIcon> icon_;
  GObjectPtr<GtkWidget> menu_;
  std::vector<GObjectPtr<GtkWidget>> items_;
  std::vector<std::unique_ptr<ItemActivation>> activations_;
  std::vector<SignalConnection> signals_;
};

}  // namespace corvanta::linux_platform
