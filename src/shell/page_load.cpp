/*
 * Runs on each finished page load in the main web view. It first sets two page globals, then
 * closes the splash window, and then evaluates the eight page scripts in a fixed order. The window
 * is shown and focused, and the flag set to true, only when the load came from a navigation.
 */
#include "shell/page_load.h"

#include <nlohmann/json.hpp>

#include "corvanta/config/app_context.h"
#include "corvanta/config/build_settings.h"
#include "corvanta/page_scripts.h"
#include "shell/shared_state.h"
#include "shell/window_labels.h"

namespace corvanta::shell {
namespace {

// Dumping a JSON string gives a quoted, escaped JavaScript string literal, so linux becomes
// "linux". nlohmann's dump throws on invalid UTF-8, and then the quoted fallback is used instead.
std::string json_string_or(std::string_view text, std::string_view fallback) {
  try {
    return nlohmann::json(std::string(text)).dump();
  } catch (const nlohmann::json::exception&) {
    return nlohmann::json(std::string(fallback)).dump();
  }
}

}  // namespace

std::string globals_script(std::string_view platform, const fw::SemVer& version) {
  // The try/catch inside the page function means a failure is logged to the console instead of
  // being thrown into the page.
  return "(function(){try{window.tauriPlatform = " + json_string_or(platform, "unknown") +
         ";window.tauriAppVersion = " + json_string_or(version.to_string(), "0.0.0") +
         ";}catch(e){console.error('set tauri globals failed', e);}})();";
}

std::array<std::string_view, 8> ordered_page_scripts() {
  using namespace page_scripts;
  return {title_bar_script,       devtools_lock_script, desktop_flags_script,  push_notification_bridge_script,
          keychain_bridge_script, opener_patch_script,  windows_style_script, admin_probe_script};
}

void handle_page_load(fw::WebView& webview, const fw::PageLoadEvent& event) {
  // Loads in other web views, and loads that are not yet finished, are ignored.
  if (webview.label() != kMainLabel || event.kind != fw::PageLoadKind::Finished) return;
  const fw::AppHandle app = webview.app();
  (void)webview.eval(globals_script(config::build::kTargetOs, app.package_info().version));
  // This runs on every finished load, reloads included; when no splash window is left, nothing
  // happens.
  if (auto splash = app.get_window(kSplashLabel)) (void)splash->close();
  // A page that only came back after its web process ended leaves the window as the person left it: a
  // window in the tray stays there, and the focus stays where the person's work is.
  if (event.cause == fw::PageLoadCause::Navigation) {
    if (auto main = webview.window()) {
      (void)main->show();
      (void)main->set_focus();
    }
    store_main_visibility(app, true);
  }
  // The scripts run after the globals are set, on every finished load, and their results are
  // discarded.
  for (auto script : ordered_page_scripts()) (void)webview.eval(std::string(script));
}

// Passes every event on to handle_page_load unchanged.
void handle_page_load_once(fw::WebView& webview, const fw::PageLoadEvent& event) { handle_page_load(webview, event); }

}  // namespace corvanta::shell
