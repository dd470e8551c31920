// The Linux platform: GTK 3 windows with WebKitGTK 4.1 web views, a StatusNotifierItem tray (an XEmbed
// status icon where only an X11 system tray runs), the GLib main loop, and the desktop's default URL
// handler and notification service.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "corvanta/framework/platform.h"

namespace corvanta::linux_platform {

// Where the program's web extension (the web process's half of the page channel) is installed: a folder
// beside the running program.
std::string web_extension_folder_beside_program();

class GtkPlatform final : public fw::Platform {
 public:
  // Initialises GTK on the calling thread, which becomes the UI thread; the web processes load the web
  // extension from `web_extension_folder`. Fails without a display or without the web extension there.
  static fw::Result<std::unique_ptr<GtkPlatform>> create(
      const std::string& web_extension_folder = web_extension_folder_beside_program());
  ~GtkPlatform() override;
  GtkPlatform(const GtkPlatform&) = delete;
  GtkPlatform& operator=(const GtkPlatform&) = delete;

  fw::EventLoop& loop() override;
  std::vector<std::string> local_origins() const override;
  std::string local_url(std::string_view app_path) const override;
  fw::Result<std::unique_ptr<fw::NativeWindow>> create_window(fw::WindowSetup setup) override;
  fw::Result<std::unique_ptr<fw::NativeMenuItem>> create_menu_item(const std::string& id, const std::string& text,
                                                                     bool enabled) override;
  fw::Result<std::unique_ptr<fw::NativeTray>> create_tray(fw::TraySetup setup) override;
  void spawn(std::function<void()> task) override;
  void sleep_for(std::chrono::nanoseconds duration) override;
  fw::Status open_with_default_handler(const std::string& url) override;
  fw::Status show_notification(const std::string& title, const std::string& body) override;

 private:
  struct State;
  explicit GtkPlatform(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace corvanta::linux_platform
