// The application builder and the running application.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "corvanta/framework/app_handle.h"
#include "corvanta/framework/events.h"
#include "corvanta/framework/invoke.h"
#include "corvanta/framework/plugin.h"
#include "corvanta/framework/result.h"

namespace corvanta::config {
struct AppContext;
}

namespace corvanta::fw {

class Platform;
class Window;
class WebView;

using InvokeHandler = std::function<bool(Invoke&)>;
using SetupHook = std::function<Status(const AppHandle&)>;
using PageLoadHook = std::function<void(WebView&, const PageLoadEvent&)>;
using WindowEventListener = std::function<void(Window&, WindowEvent&)>;
using RunEventCallback = std::function<void(const AppHandle&, const RunEvent&)>;

class App {
 public:
  explicit App(std::shared_ptr<AppState> state) : state_(std::move(state)) {}
  ~App();
  App(App&&) = default;

  AppHandle handle() const { return AppHandle(state_); }

  // Posts the start: creates the configured windows, runs the setup hook, then hands Ready to
  // `callback`. A window that cannot be created or a failed setup hook ends the loop with code 101, and
  // so does a tray that the platform reports later it cannot show (TraySetup::failed).
  void start(RunEventCallback callback);
  // start() and the event loop; returns the exit code when the loop ends.
  int run(RunEventCallback callback);

 private:
  std::shared_ptr<AppState> state_;
};

class AppBuilder {
 public:
  AppBuilder();
  ~AppBuilder();
  AppBuilder(AppBuilder&&) noexcept;

  AppBuilder& plugin(std::unique_ptr<Plugin> plugin);
  AppBuilder& invoke_handler(InvokeHandler handler);
  AppBuilder& setup(SetupHook hook);
  AppBuilder& on_page_load(PageLoadHook hook);
  AppBuilder& on_window_event(WindowEventListener listener);

  // Takes the builder's registrations and the context.
  Result<App> build(config::AppContext context, Platform& platform) &&;

 private:
  std::vector<std::unique_ptr<Plugin>> plugins_;
  InvokeHandler invoke_handler_;
  SetupHook setup_;
  PageLoadHook page_load_;
  std::vector<WindowEventListener> window_listeners_;
};

}  // namespace corvanta::fw
