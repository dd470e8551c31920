#include "corvanta/linux/gtk_platform.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <string>

#include "gtk_desktop_identity.h"
#include "gtk_desktop_services.h"
#include "gtk_event_loop.h"
#include "gtk_local_scheme.h"
#include "gtk_owners.h"
#include "gtk_web_window.h"
#include "gtk_workers.h"
#include "system_tray.h"
#include "tray_menu_entry.h"

namespace corvanta::linux_platform {

struct GtkPlatform::State {
  GtkEventLoop loop;
  Workers workers;
  GObjectPtr<WebKitWebContext> web_context{webkit_web_context_new()};
  const fw::EmbeddedAssetTable* served_assets = nullptr;
};

std::string web_extension_folder_beside_program() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return (program.parent_path() / CORVANTA_WEB_EXTENSION_FOLDER_FROM_PROGRAM).lexically_normal().string();
}

fw::Result<std::unique_ptr<GtkPlatform>> GtkPlatform::create(const std::string& web_extension_folder) {
  if (!gtk_init_check(nullptr, nullptr)) return fw::Error{"cannot open the display"};
  const auto extension = std::filesystem::path(web_extension_folder) / CORVANTA_WEB_EXTENSION_FILE;
  std::error_code error;
  if (!std::filesystem::is_regular_file(extension, error)) {
    return fw::Error{"the web extension " + extension.string() + " is missing"};
  }
  auto state = std::make_unique<State>();
  // Before the first web view: every web process loads it as it starts.
  webkit_web_context_set_web_extensions_directory(state->web_context.get(), web_extension_folder.c_str());
  return std::unique_ptr<GtkPlatform>(new GtkPlatform(std::move(state)));
}

GtkPlatform::GtkPlatform(std::unique_ptr<State> state) : state_(std::move(state)) {}

// Queued UI tasks go first, so that workers waiting for the UI thread's answer are released, then the
// workers are woken and joined.
GtkPlatform::~GtkPlatform() {
  state_->loop.close();
  state_->workers.stop();
}

fw::EventLoop& GtkPlatform::loop() { return state_->loop; }

std::vector<std::string> GtkPlatform::local_origins() const { return {std::string(kLocalOrigin)}; }

std::string GtkPlatform::local_url(std::string_view app_path) const { return linux_platform::local_url(app_path); }

fw::Result<std::unique_ptr<fw::NativeWindow>> GtkPlatform::create_window(fw::WindowSetup setup) {
  if (!setup.entry) return fw::Error{"a window needs its entry"};
  name_program_for_desktop(setup.app_id, setup.app_name);
  if (setup.assets && !state_->served_assets) {
    // WebKit takes a scheme once per context; every window serves the same table.
    register_local_scheme(state_->web_context.get(), *setup.assets);
    state_->served_assets = setup.assets;
  }
  return std::unique_ptr<fw::NativeWindow>(
      std::make_unique<GtkWebWindow>(state_->web_context.get(), std::move(setup)));
}

fw::Result<std::unique_ptr<fw::NativeMenuItem>> GtkPlatform::create_menu_item(const std::string& id,
                                                                                const std::string& text,
                                                                                bool enabled) {
  return std::unique_ptr<fw::NativeMenuItem>(std::make_unique<TrayMenuEntry>(id, text, enabled));
}

// Without any system tray the icon would never show, and a program whose main window is closed would
// live on with nothing left to reach it: the tray fails once none has come up within the wait.
fw::Result<std::unique_ptr<fw::NativeTray>> GtkPlatform::create_tray(fw::TraySetup setup) {
  return std::unique_ptr<fw::NativeTray>(std::make_unique<SystemTray>(std::move(setup), kTrayHostWait));
}

void GtkPlatform::spawn(std::function<void()> task) { state_->workers.spawn(std::move(task)); }

void GtkPlatform::sleep_for(std::chrono::nanoseconds duration) { state_->workers.sleep_for(duration); }

fw::Status GtkPlatform::open_with_default_handler(const std::string& url) { return launch_default_handler(url); }

fw::Status GtkPlatform::show_notification(const std::string& title, const std::string& body) {
  const char* name = g_get_application_name();
  return send_desktop_notification(name ? name : "", desktop_entry_name(), title, body);
}

}  // namespace corvanta::linux_platform
