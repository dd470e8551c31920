// A tray menu item of the Linux platform. Items exist before the tray, and which kind of tray is built
// is known only then, so each item carries its form for both: a GtkMenuItem for the XEmbed tray's menu
// and a DbusmenuMenuitem for the menu that StatusNotifierItem hosts show.
#pragma once

#include <gtk/gtk.h>
#include <libdbusmenu-glib/menuitem.h>

#include <string>

#include "corvanta/framework/platform.h"
#include "glib_owners.h"

namespace corvanta::linux_platform {

class TrayMenuEntry final : public fw::NativeMenuItem {
 public:
  TrayMenuEntry(std::string id, const std::string& text, bool enabled);
  void set_enabled(bool enabled) override;

  const std::string& id() const { return id_; }
  bool enabled() const { return enabled_; }
  GtkWidget* widget() const { return GTK_WIDGET(gtk_item_.get()); }
  DbusmenuMenuitem* dbusmenu_item() const { return dbusmenu_item_.get(); }

 private:
  std::string id_;
  bool enabled_;
  GObjectPtr<GtkMenuItem> gtk_item_;
  GObjectPtr<DbusmenuMenuitem> dbusmenu_item_;
};

}  // namespace corvanta::linux_platform
