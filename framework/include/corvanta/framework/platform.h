// What a platform implementation provides to the framework: the event loop, native windows with their
// web views, menu items, the tray, worker threads with a timer, and a few desktop services.
// Native objects are used on the UI thread only; the framework applies the thread rules above them.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvanta/framework/events.h"
#include "corvanta/framework/icon_image.h"
#include "corvanta/framework/invoke.h"
#include "corvanta/framework/result.h"

namespace corvanta::config {
struct WindowEntry;
}

namespace corvanta::fw {

class EmbeddedAssetTable;

class EventLoop {
 public:
  virtual ~EventLoop() = default;
  // Any thread. Tasks run on the UI thread in the order posted. False when the loop has ended.
  virtual bool post(std::function<void()> task) = 0;
  virtual bool is_ui_thread() const = 0;
  // UI thread: runs until quit and returns its code.
  virtual int run() = 0;
  // UI thread: ends run() with `code` once the current task returns.
  virtual void quit(int code) = 0;
};

// A page's call as the platform receives it from a web view.
struct IpcMessage {
  std::string command;
  Payload payload;
  std::string invoke_key;
  ReplyFn reply;
};

// Where a native window reports its events; every sink is called on the UI thread.
struct NativeWindowEvents {
  // The user asked to close the window (e.g. the window manager's delete request). Returns true when
  // the close was refused. When it returns false the framework deletes the NativeWindow itself (posted),
  // so the platform never destroys a window on its own: deleting the NativeWindow destroys it.
  std::function<bool()> close_requested;
  // Exactly one Finished per navigation, failed navigations included, and per reload after the web
  // process ended (cause WebProcessRestart).
  std::function<void(const PageLoadEvent&)> page_load;
  // A page's call. `reply` is called at most once, on the UI thread, possibly after ipc() returned;
  // a dropped call is never answered.
  std::function<void(IpcMessage)> ipc;
};

struct WindowSetup {
  const config::WindowEntry* entry = nullptr;
  std::string url;                          // absolute: app paths resolved against the local origin
  const IconImage* icon = nullptr;          // the entry's icon, else the default window icon
  std::vector<std::string> start_scripts;   // document start, top frame only, every page, in order
  const EmbeddedAssetTable* assets = nullptr;
  std::string invoke_key;                   // for platforms whose transport adds it to calls itself
  std::string app_id;                       // the application's identifier: the desktop's name for the program
  std::string app_name;                     // the product name, for desktops that show one
  NativeWindowEvents events;
};

// A window and its web view. UI thread only.
// When the web view's web process ends, the window brings its page back by itself as WebProcessRecovery
// says (web_process_recovery.h): it loads the last committed address again (the first address when
// nothing was committed), eval() holds scripts until that load has finished and runs them after its
// Finished has been reported, and after giving up show() and eval() load the page again.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual void unminimize() = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void set_focus() = 0;
  virtual bool is_visible() const = 0;  // a minimized window counts as visible
  virtual bool is_maximized() const = 0;
  virtual void maximize() = 0;
  virtual void unmaximize() = 0;
  virtual void minimize() = 0;
  virtual void start_dragging() = 0;
  virtual void eval(const std::string& script) = 0;
  virtual std::string url() const = 0;  // the web view's top-level URL
};

class NativeMenuItem {
 public:
  virtual ~NativeMenuItem() = default;
  virtual void set_enabled(bool enabled) = 0;
};

struct TraySetup {
  std::string app_id;                  // the application's identifier, for desktops that name tray icons
  std::vector<NativeMenuItem*> items;  // in menu order; created by this platform
  std::optional<IconImage> icon;
  std::function<void(const TrayIconEvent&)> icon_event;
  std::function<void(const MenuEvent&)> menu_event;
  // Called at most once, on the UI thread, when a tray that was created can never be shown after all
  // (e.g. no system tray came up while the platform waited for one); `reason` says why.
  std::function<void(const std::string& reason)> failed;
};

class NativeTray {
 public:
  virtual ~NativeTray() = default;
  virtual Status set_show_menu_on_left_click(bool enabled) = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  virtual EventLoop& loop() = 0;

  // The exact origins from which the embedded assets are served, e.g. "app://localhost".
  virtual std::vector<std::string> local_origins() const = 0;
  // Resolves an application path such as "splashscreen.html" to a URL on the local origin.
  virtual std::string local_url(std::string_view app_path) const = 0;

  virtual Result<std::unique_ptr<NativeWindow>> create_window(WindowSetup setup) = 0;
  virtual Result<std::unique_ptr<NativeMenuItem>> create_menu_item(const std::string& id, const std::string& text,
                                                                   bool enabled) = 0;
  // Returns without waiting for the desktop: where the system tray may come up after the program (a panel
  // started later), the platform shows the icon once it does, and reports through TraySetup::failed when
  // it gives up waiting.
  virtual Result<std::unique_ptr<NativeTray>> create_tray(TraySetup setup) = 0;

  // The async runtime: `task` runs on a worker thread; sleep_for blocks the calling worker.
  virtual void spawn(std::function<void()> task) = 0;
  virtual void sleep_for(std::chrono::nanoseconds duration) = 0;

  // Desktop services of the framework's plugins.
  virtual Status open_with_default_handler(const std::string& url) = 0;
  virtual Status show_notification(const std::string& title, const std::string& body) = 0;
};

}  // namespace corvanta::fw
