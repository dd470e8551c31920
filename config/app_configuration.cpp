/*
 * Fills the application's configuration with fixed values and two URLs parsed from the built-in
 * texts. Two window entries are made, the splash screen first and the main window second. Every
 * flag is written out, even where it equals the field's default. A URL that fails to parse ends
 * the build with the parser's error; the main window's URL is tried before the development
 * server's.
 */
#include "corvanta/config/app_configuration.h"

namespace corvanta::config {
namespace {

// A 420 by 420 borderless, transparent, centred window that stays on top, cannot be resized and
// shows splashscreen.html from the application's own origin.
WindowEntry splash_window() {
  return WindowEntry{
      .label = "splashscreen",
      .url = {WindowUrl::Kind::App, "splashscreen.html", std::nullopt},
      .title = "Launching Velmo",
      .width = 420,
      .height = 420,
      .create = true,
      .center = true,
      .visible = true,
      .focus = true,
      .focusable = true,
      .resizable = false,
      .maximizable = true,
      .minimizable = true,
      .closable = true,
      .maximized = false,
      .fullscreen = false,
      .decorations = false,
      .transparent = true,
      .shadow = true,
      .alwaysOnTop = true,
      .alwaysOnBottom = false,
      .skipTaskbar = false,
      .contentProtected = false,
      .visibleOnAllWorkspaces = false,
      .dragDropEnabled = true,
      .incognito = false,
      .zoomHotkeysEnabled = false,
      .browserExtensionsEnabled = false,
      .useHttpsScheme = false,
      .javascriptDisabled = false,
      .allowLinkPreview = true,
      .hiddenTitle = false,
      .acceptFirstMouse = false,
      .disableInputAccessoryView = false,
      .titleBarStyle = TitleBarStyle::Visible,
  };
}

// Loads the given external URL and starts hidden but maximized, resizable, borderless and
// transparent; unlike the splash screen, it is neither centred nor kept on top.
WindowEntry main_window(fw::Url url) {
  return WindowEntry{
      .label = "main",
      .url = {WindowUrl::Kind::External, {}, std::move(url)},
      .title = "",
      .width = 720,
      .height = 720,
      .create = true,
      .center = false,
      .visible = false,
      .focus = true,
      .focusable = true,
      .resizable = true,
      .maximizable = true,
      .minimizable = true,
      .closable = true,
      .maximized = true,
      .fullscreen = false,
      .decorations = false,
      .transparent = true,
      .shadow = true,
      .alwaysOnTop = false,
      .alwaysOnBottom = false,
      .skipTaskbar = false,
      .contentProtected = false,
      .visibleOnAllWorkspaces = false,
      .dragDropEnabled = true,
      .incognito = false,
      .zoomHotkeysEnabled = false,
      .browserExtensionsEnabled = false,
      .useHttpsScheme = false,
      .javascriptDisabled = false,
      .allowLinkPreview = true,
      .hiddenTitle = false,
      .acceptFirstMouse = false,
      .disableInputAccessoryView = false,
      .titleBarStyle = TitleBarStyle::Visible,
  };
}

}  // namespace

fw::Result<AppConfiguration> build_app_configuration(const BuiltInTexts& texts) {
  AppConfiguration config;
  config.productName = "Corvanta";
  config.version = texts.version;
  config.identifier = "com.corvanta.desktop";

  auto main_url = fw::Url::parse(texts.mainWindowUrl);
  if (!main_url) return main_url.error();
  // Exactly two entries follow, so one reservation suffices.
  config.app.windows.reserve(2);
  config.app.windows.push_back(splash_window());
  config.app.windows.push_back(main_window(std::move(main_url).value()));

  // Pages talk to the native side directly (Brownfield), with no content security policy, no extra
  // headers, no asset protocol and no capability names.
  config.app.security = SecurityConfig{
      .csp = std::nullopt,
      .devCsp = std::nullopt,
      .headers = std::nullopt,
      .capabilities = {},
      .assetProtocol = {.enable = false, .scope = {}},
      .pattern = SecurityPattern::Brownfield,
      .freezePrototype = false,
  };
  config.app.trayIcon = std::nullopt;
  config.app.withGlobalPageApi = true;
  config.app.macOSPrivateApi = false;
  config.app.enableGTKAppId = false;

  // Parsed only after the windows are in place; on failure, the partly built configuration is
  // dropped.
  auto dev_url = fw::Url::parse(texts.devUrl);
  if (!dev_url) return dev_url.error();
  config.build.devUrl = std::move(dev_url).value();
  config.build.frontendDist = "../dist";

  config.bundle.icon = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                        "icons/icon.ico"};
  return config;
}

}  // namespace corvanta::config
