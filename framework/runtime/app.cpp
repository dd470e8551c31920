/*
 * Turns an AppBuilder's parts into a shared AppState and starts it. start posts start_app onto the
 * event loop, which creates each configured window, runs every plugin's setup, then the setup
 * hook, and finally reports Ready to the run callback. Each window's native callbacks reach the
 * state through weak pointers, so page calls, load events and close requests are dropped once the
 * state or window is gone.
 */
#include "corvanta/framework/app.h"

#include <exception>

#include "app_state.h"
#include "invoke_key.h"
#include "invoke_router.h"
#include "corvanta/framework/plugins.h"

namespace corvanta::fw {
namespace {

// Window and WebView share the entry's label. The native window is attached and registered only
// after the platform creates it, so a failure leaves nothing registered.
Status create_window(AppState& app, const config::WindowEntry& entry) {
  AppHandle handle = app.handle();
  auto window = std::make_shared<Window>(entry.label, handle);
  auto webview = std::make_shared<WebView>(entry.label, window, handle);

  WindowSetup setup;
  setup.entry = &entry;
  setup.url = entry.url.kind == config::WindowUrl::Kind::App ? app.platform.local_url(entry.url.appPath)
                                                             : entry.url.external->serialize();
  setup.icon = handle.default_window_icon();
  setup.assets = app.context.assets.get();
  setup.invoke_key = app.invoke_key;
  setup.app_id = app.context.config.identifier;
  setup.app_name = app.context.config.productName;
  // Plugin scripts come first, in plugin order, and an empty script is skipped.
  for (const auto& plugin : app.plugins) {
    if (auto script = plugin->page_script(); !script.empty()) setup.start_scripts.push_back(std::move(script));
  }
  // The page API object reaches every top-level page only when the configuration asks for it.
  if (app.context.config.app.withGlobalPageApi && app.context.globalPageApiScripts) {
    for (auto script : *app.context.globalPageApiScripts) {
      setup.start_scripts.push_back(with_invoke_key(script, app.invoke_key));
    }
  }

  // Weak captures keep the native callbacks from holding the state and the window alive.
  std::weak_ptr<AppState> weak_app = app.shared_from_this();
  std::weak_ptr<Window> weak_window = window;
  std::weak_ptr<WebView> weak_webview = webview;
  // Returns true when the close must be stopped: listeners run in registration order and any of
  // them may prevent it; otherwise close posts the window's destruction and false is returned.
  setup.events.close_requested = [weak_app, weak_window]() -> bool {
    auto app = weak_app.lock();
    auto window = weak_window.lock();
    if (!app || !window) return false;
    WindowEvent event(WindowEvent::Kind::CloseRequested);
    for (const auto& listener : app->window_listeners) listener(*window, event);
    if (event.close_prevented()) return true;
    (void)window->close();
    return false;
  };
  setup.events.page_load = [weak_app, weak_webview](const PageLoadEvent& event) {
    auto app = weak_app.lock();
    auto webview = weak_webview.lock();
    if (app && webview && app->page_load) app->page_load(*webview, event);
  };
  setup.events.ipc = [weak_app, weak_webview](IpcMessage message) {
    auto app = weak_app.lock();
    auto webview = weak_webview.lock();
    if (app && webview) route_page_call(*app, webview, std::move(message));
  };

  auto native = app.platform.create_window(std::move(setup));
  if (!native) return native.error();
  window->attach(std::move(native).value());
  app.add_window(window, webview);
  return {};
}

// Runs on the UI thread once the loop is ready: windows, plugins' setup, the setup hook, then Ready.
void start_app(AppState& app) {
  for (const auto& entry : app.context.config.app.windows) {
    if (!entry.create) continue;
    if (auto created = create_window(app, entry); !created) {
      // The first window that fails ends the start with exit code 101, and later windows, plugin
      // setup and Ready never run.
      app.fail_start("Failed to setup app: " + created.error().message);
      return;
    }
  }
  AppHandle handle = app.handle();
  for (const auto& plugin : app.plugins) plugin->setup(handle);
  if (app.setup) {
    // An exception thrown from the hook becomes an Error carrying its what() text and fails the
    // start like a returned error.
    Status status = Error{"setup hook failed"};
    try {
      status = app.setup(handle);
    } catch (const std::exception& error) {
      status = Error{error.what()};
    }
    if (!status) {
      app.fail_start("Failed to setup app: " + status.error().message);
      return;
    }
  }
  if (app.run_callback) app.run_callback(handle, RunEvent{RunEventKind::Ready});
}

}  // namespace

App::~App() {
  // Without this, the values holding AppHandle copies would keep the state alive after the App is
  // gone.
  if (state_) state_->release_all();
}

void App::start(RunEventCallback callback) {
  state_->run_callback = std::move(callback);
  auto state = state_;
  // The task captures its own shared pointer, so the state lives at least until start_app has run.
  state_->loop().post([state] { start_app(*state); });
}

int App::run(RunEventCallback callback) {
  start(std::move(callback));
  return state_->loop().run();
}

AppBuilder::AppBuilder() = default;
AppBuilder::~AppBuilder() = default;
AppBuilder::AppBuilder(AppBuilder&&) noexcept = default;

AppBuilder& AppBuilder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

AppBuilder& AppBuilder::invoke_handler(InvokeHandler handler) {
  invoke_handler_ = std::move(handler);
  return *this;
}

AppBuilder& AppBuilder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

AppBuilder& AppBuilder::on_page_load(PageLoadHook hook) {
  page_load_ = std::move(hook);
  return *this;
}

AppBuilder& AppBuilder::on_window_event(WindowEventListener listener) {
  window_listeners_.push_back(std::move(listener));
  return *this;
}

// Rvalue-qualified: building consumes the builder's plugins and hooks.
Result<App> AppBuilder::build(config::AppContext context, Platform& platform) && {
  auto state = std::make_shared<AppState>(platform, std::move(context), make_invoke_key());
  state->plugins = std::move(plugins_);
  // The framework's own window commands come after the registered plugins.
  state->plugins.push_back(make_window_plugin());
  state->invoke_handler = std::move(invoke_handler_);
  state->setup = std::move(setup_);
  state->page_load = std::move(page_load_);
  state->window_listeners = std::move(window_listeners_);
  return App(std::move(state));
}

}  // namespace corvanta::fw
