#include "tray_menu_entry.h"

namespace corvanta::linux_platform {

TrayMenuEntry::TrayMenuEntry(std::string id, const std::string& text, bool enabled)
    : id_(std::move(id)),
      enabled_(enabled),
      gtk_item_(GTK_MENU_ITEM(g_object_ref_sink(gtk_menu_item_new_with_label(text.c_str())))),
      dbusmenu_item_(dbusmenu_menuitem_new()) {
  gtk_widget_show(widget());
  dbusmenu_menuitem_property_set(dbusmenu_item(), DBUSMENU_MENUITEM_PROP_LABEL, text.c_str());
  set_enabled(enabled);
}

// Both forms change at once: an insensitive GtkMenuItem cannot be activated, and the dbusmenu server
// tells its hosts of the new property, so a panel's open or cached menu follows without a restart.
void TrayMenuEntry::set_enabled(bool enabled) {
  enabled_ = enabled;
  gtk_widget_set_sensitive(widget(), enabled);
  dbusmenu_menuitem_property_set_bool(dbusmenu_item(), DBUSMENU_MENUITEM_PROP_ENABLED, enabled);
}

}  // namespace corvanta::linux_platform
