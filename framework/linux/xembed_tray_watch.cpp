/*
 * XembedTrayWatch reads whether the selection has an owner once at construction, and on an X11
 * display with XFixes follows owner changes through a GDK filter, calling changed_ only when
 * presence flips. Without XFixes the first answer is never updated.
 */
#include "xembed_tray_watch.h"

#include <X11/extensions/Xfixes.h>
#include <gdk/gdkx.h>

#include <string>

#include "gtk_callback_guard.h"

namespace corvanta::linux_platform {

XembedTrayWatch::XembedTrayWatch(GdkDisplay* display, std::function<void()> changed) : changed_(std::move(changed)) {
  // On another display nothing is watched and present_ stays false.
  if (!display || !GDK_IS_X11_DISPLAY(display)) return;
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(xdisplay));
  selection_ = gdk_x11_get_xatom_by_name_for_display(display, name.c_str());
  int event_base = 0;
  int error_base = 0;
  if (XFixesQueryExtension(xdisplay, &event_base, &error_base)) {
    // Asked for before the owner is read, so that a change in between is not missed.
    XFixesSelectSelectionInput(xdisplay, DefaultRootWindow(xdisplay), selection_,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    // XFixes event types are offsets from the extension's event base.
    selection_event_ = event_base + XFixesSelectionNotify;
    // A null window filters the events of every window.
    gdk_window_add_filter(nullptr, &XembedTrayWatch::on_x_event, this);
  }
  present_ = XGetSelectionOwner(xdisplay, selection_) != None;
}

// The selection input stays asked for: other watches in the process may share it.
XembedTrayWatch::~XembedTrayWatch() {
  // The filter exists only when XFixes was found and selection_event_ was set.
  if (selection_event_ >= 0) gdk_window_remove_filter(nullptr, &XembedTrayWatch::on_x_event, this);
}

GdkFilterReturn XembedTrayWatch::on_x_event(GdkXEvent* event, GdkEvent*, gpointer self) noexcept {
  auto* watch = static_cast<XembedTrayWatch*>(self);
  const auto* xevent = static_cast<const XEvent*>(event);
  if (xevent->type != watch->selection_event_) return GDK_FILTER_CONTINUE;
  const auto* notify = reinterpret_cast<const XFixesSelectionNotifyEvent*>(xevent);
  if (notify->selection != watch->selection_) return GDK_FILTER_CONTINUE;
  // Destroy and client-close notifications mean the tray is gone, as does a new owner of None.
  const bool present = notify->subtype == XFixesSetSelectionOwnerNotify && notify->owner != None;
  if (present != watch->present_) {
    watch->present_ = present;
    guarded("system tray watch", [&] {
      if (watch->changed_) watch->changed_();
    });
  }
  // Always continued, so GDK still handles the event.
  return GDK_FILTER_CONTINUE;
}

}  // namespace corvanta::linux_platform
