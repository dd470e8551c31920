// Whether an X11 system tray that embeds XEmbed icons runs: the owner of the selection
// _NET_SYSTEM_TRAY_S<screen number>, followed through the X server's selection-owner events (XFixes), so
// that a tray started or stopped later is seen. There is none on a display that is not X11.
#pragma once

#include <gdk/gdk.h>

#include <functional>

namespace corvanta::linux_platform {

class XembedTrayWatch {
 public:
  // `changed` runs on the UI thread when a tray comes or goes. `display` may be null.
  XembedTrayWatch(GdkDisplay* display, std::function<void()> changed);
  ~XembedTrayWatch();
  XembedTrayWatch(const XembedTrayWatch&) = delete;
  XembedTrayWatch& operator=(const XembedTrayWatch&) = delete;

  bool present() const { return present_; }

 private:
  static GdkFilterReturn on_x_event(GdkXEvent* event, GdkEvent*, gpointer self) noexcept;

  std::function<void()> changed_;
  unsigned long selection_ = 0;  // the X atom
  int selection_event_ = -1;     // the XFixes selection-notify event type; -1 while not watching
  bool present_ = false;
};

}  // namespace corvanta::linux_platform
