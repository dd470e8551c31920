// The tray icon on whichever system tray the desktop offers (tray_choice.h): built once one is there,
// and moved when the one it is on goes while another is there. Programs started at login often run
// before the panel, so while no tray has come up the icon waits for one, for `wait` at most; after that
// the tray reports that it cannot be shown (TraySetup::failed). Nothing here waits on the bus: the
// session bus, the watcher and its hosts are asked asynchronously.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <memory>
#include <optional>

#include "corvanta/framework/platform.h"
#include "glib_owners.h"
#include "status_notifier_host_watch.h"
#include "tray_choice.h"
#include "xembed_tray_watch.h"

namespace corvanta::linux_platform {

// Long enough for a panel that a slow login starts after the program; short enough that a desktop
// without any tray is reported while the person who started the program still waits for it.
inline constexpr std::chrono::seconds kTrayHostWait{30};

class SystemTray final : public fw::NativeTray {
 public:
  SystemTray(fw::TraySetup setup, std::chrono::milliseconds wait);
  ~SystemTray() override;
  SystemTray(const SystemTray&) = delete;
  SystemTray& operator=(const SystemTray&) = delete;

  fw::Status set_show_menu_on_left_click(bool enabled) override;

  // Where the icon is now: the tray of that kind, or Absent and null while it waits for one.
  TrayKind kind() const { return kind_; }
  fw::NativeTray* shown() const { return shown_.get(); }

 private:
  static void on_bus(GObject*, GAsyncResult* result, gpointer self) noexcept;
  static gboolean on_wait_over(gpointer self) noexcept;

  OfferedTrays offered() const;
  void update();
  void show_on(TrayKind kind);
  void fail(const std::string& reason);

  fw::TraySetup setup_;
  bool show_menu_on_left_click_ = true;
  GObjectPtr<GCancellable> connecting_;
  GObjectPtr<GDBusConnection> bus_;
  bool bus_missing_ = false;
  std::unique_ptr<StatusNotifierHostWatch> status_notifier_;
  XembedTrayWatch xembed_;
  TrayKind kind_ = TrayKind::Absent;
  std::unique_ptr<fw::NativeTray> shown_;
  guint wait_source_ = 0;
  bool failed_ = false;
};

}  // namespace corvanta::linux_platform
