/*
 * Checks the application configuration parsed from the built-in texts. It covers identity, the two
 * windows with their URLs, titles, sizes and boolean switches, window options left unset, security
 * settings, build paths, bundle icons and plugins. A single configuration is built on first use
 * and shared by every test, so parsing runs once per test binary.
 */
#include <gtest/gtest.h>

#include "corvanta/config/app_configuration.h"
#include "corvanta/config/build_settings.h"

namespace corvanta::config {
namespace {

const AppConfiguration& configuration() {
  // The lambda runs only on the first call. It uses EXPECT_TRUE rather than ASSERT_TRUE because
  // gtest's fatal assertions may only appear in functions returning void.
  static const AppConfiguration built = [] {
    auto result = build_app_configuration(built_in_texts());
    EXPECT_TRUE(result) << result.error().message;
    return std::move(result).value();
  }();
  return built;
}

TEST(AppConfiguration, Identity) {
  const auto& config = configuration();
  EXPECT_EQ(config.productName, "Corvanta");
  EXPECT_EQ(config.productName.size(), 8u);
  EXPECT_EQ(config.version, "0.2.0");
  EXPECT_EQ(config.identifier, "com.corvanta.desktop");
  EXPECT_EQ(config.identifier.size(), 20u);
}

// The desktop entry, its icons and the package are named at build time; the desktop matches the
// running program's windows to them by the identifier.
TEST(AppConfiguration, PackagingCarriesTheSameIdentity) {
  const auto& config = configuration();
  // Comparing with the build-time macros ties the parsed texts to the packaging values, so a
  // change to one without the other fails here.
  EXPECT_EQ(config.identifier, CORVANTA_PACKAGED_APP_ID);
  EXPECT_EQ(config.productName, CORVANTA_PACKAGED_PRODUCT_NAME);
  EXPECT_EQ(config.version, CORVANTA_PACKAGED_VERSION);
}

TEST(AppConfiguration, TwoWindowsSplashFirst) {
  const auto& windows = configuration().app.windows;
  // Later tests index the windows by position, with 0 for the splash window and 1 for the main
  // window, so this order is part of what is checked.
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0].label, "splashscreen");
  EXPECT_EQ(windows[1].label, "main");
}

TEST(AppConfiguration, WindowUrls) {
  const auto& splash = configuration().app.windows[0].url;
  // An App URL keeps only the path relative to the bundled content and leaves external empty. The
  // External case below must carry a parsed URL, so those checks are ASSERTs that stop before
  // external is dereferenced.
  EXPECT_EQ(splash.kind, WindowUrl::Kind::App);
  EXPECT_EQ(splash.appPath, "splashscreen.html");
  EXPECT_FALSE(splash.external);

  const auto& main = configuration().app.windows[1].url;
  ASSERT_EQ(main.kind, WindowUrl::Kind::External);
  ASSERT_TRUE(main.external);
  EXPECT_EQ(main.external->serialize(), "https://" + std::string(build::kWebHost) + "/?platform=tauri-app");
  EXPECT_EQ(main.external->scheme(), "https");
  EXPECT_EQ(main.external->path(), "/");
  EXPECT_EQ(main.external->query(), "platform=tauri-app");
  // An empty optional fragment means the URL had no # part at all, not an empty one.
  EXPECT_FALSE(main.external->fragment());
}

TEST(AppConfiguration, TitlesAndSizes) {
  const auto& splash = configuration().app.windows[0];
  const auto& main = configuration().app.windows[1];
  EXPECT_EQ(splash.title, "Launching Velmo");
  EXPECT_EQ(main.title, "");
  EXPECT_EQ(splash.width, 420.0);
  EXPECT_EQ(splash.height, 420.0);
  EXPECT_EQ(main.width, 720.0);
  EXPECT_EQ(main.height, 720.0);
  EXPECT_EQ(splash.titleBarStyle, TitleBarStyle::Visible);
  EXPECT_EQ(main.titleBarStyle, TitleBarStyle::Visible);
}

// Each row names one boolean window option: the key text for failure messages, a pointer-to-member
// selecting the WindowEntry field, and the expected value for each window.
struct Switch {
  const char* key;
  bool WindowEntry::*field;
  bool splash;
  bool main;
};

TEST(AppConfiguration, WindowSwitches) {
  const Switch table[] = {
      {"create", &WindowEntry::create, true, true},
      {"center", &WindowEntry::center, true, false},
      {"visible", &WindowEntry::visible, true, false},
      {"focus", &WindowEntry::focus, true, true},
      {"focusable", &WindowEntry::focusable, true, true},
      {"resizable", &WindowEntry::resizable, false, true},
      {"maximizable", &WindowEntry::maximizable, true, true},
      {"minimizable", &WindowEntry::minimizable, true, true},
      {"closable", &WindowEntry::closable, true, true},
      {"maximized", &WindowEntry::maximized, false, true},
      {"fullscreen", &WindowEntry::fullscreen, false, false},
      {"decorations", &WindowEntry::decorations, false, false},
      {"transparent", &WindowEntry::transparent, true, true},
      {"shadow", &WindowEntry::shadow, true, true},
      {"alwaysOnTop", &WindowEntry::alwaysOnTop, true, false},
      {"alwaysOnBottom", &WindowEntry::alwaysOnBottom, false, false},
      {"skipTaskbar", &WindowEntry::skipTaskbar, false, false},
      {"contentProtected", &WindowEntry::contentProtected, false, false},
      {"visibleOnAllWorkspaces", &WindowEntry::visibleOnAllWorkspaces, false, false},
      {"dragDropEnabled", &WindowEntry::dragDropEnabled, true, true},
      {"incognito", &WindowEntry::incognito, false, false},
      {"zoomHotkeysEnabled", &WindowEntry::zoomHotkeysEnabled, false, false},
      {"browserExtensionsEnabled", &WindowEntry::browserExtensionsEnabled, false, false},
      {"useHttpsScheme", &WindowEntry::useHttpsScheme, false, false},
      {"javascriptDisabled", &WindowEntry::javascriptDisabled, false, false},
      {"allowLinkPreview", &WindowEntry::allowLinkPreview, true, true},
      {"hiddenTitle", &WindowEntry::hiddenTitle, false, false},
      {"acceptFirstMouse", &WindowEntry::acceptFirstMouse, false, false},
      {"disableInputAccessoryView", &WindowEntry::disableInputAccessoryView, false, false},
  };
  const auto& splash = configuration().app.windows[0];
  const auto& main = configuration().app.windows[1];
  for (const auto& row : table) {
    // splash.*row.field reads the member the row selects, so this one loop checks every row
    // against both windows.
    EXPECT_EQ(splash.*row.field, row.splash) << "splashscreen " << row.key;
    EXPECT_EQ(main.*row.field, row.main) << "main " << row.key;
  }
}

TEST(AppConfiguration, UnsetKeysStayAbsent) {
  for (const auto& w : configuration().app.windows) {
    // Each member is optional-like, so the disjunction is false only when every member in it is
    // empty. The label in the message shows which window failed.
    EXPECT_FALSE(w.x || w.y || w.minWidth || w.minHeight || w.maxWidth || w.maxHeight) << w.label;
    EXPECT_FALSE(w.preventOverflow || w.userAgent || w.proxyUrl || w.additionalBrowserArgs) << w.label;
    EXPECT_FALSE(w.backgroundColor || w.backgroundThrottling || w.devtools || w.theme) << w.label;
    EXPECT_FALSE(w.windowClassname || w.parent || w.windowEffects || w.trafficLightPosition) << w.label;
    EXPECT_FALSE(w.tabbingIdentifier) << w.label;
  }
}

TEST(AppConfiguration, SecurityAndAppSwitches) {
  const auto& app = configuration().app;
  // Every security option is off or empty here, including capabilities and the asset protocol
  // scope, while the global page API at the end is expected on.
  EXPECT_FALSE(app.security.csp);
  EXPECT_FALSE(app.security.devCsp);
  EXPECT_FALSE(app.security.headers);
  EXPECT_TRUE(app.security.capabilities.empty());
  EXPECT_FALSE(app.security.assetProtocol.enable);
  EXPECT_TRUE(app.security.assetProtocol.scope.empty());
  EXPECT_EQ(app.security.pattern, SecurityPattern::Brownfield);
  EXPECT_FALSE(app.security.freezePrototype);
  EXPECT_FALSE(app.trayIcon);
  EXPECT_TRUE(app.withGlobalPageApi);
}

TEST(AppConfiguration, BuildBundleAndPlugins) {
  const auto& config = configuration();
  // The port is checked both inside the serialized URL and through port_text(), which must equal
  // the configured port text exactly.
  EXPECT_EQ(config.build.devUrl.serialize(), "http://localhost:" + std::string(build::kDevServerPort) + "/");
  EXPECT_EQ(config.build.devUrl.port_text(), build::kDevServerPort);
  EXPECT_EQ(config.build.frontendDist, "../dist");
  EXPECT_FALSE(config.build.beforeDevCommand || config.build.beforeBuildCommand || config.build.beforeBundleCommand);
  // The icon list is compared as a vector, so order matters as well as content.
  EXPECT_EQ(config.bundle.icon, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                          "icons/128x128@2x.png", "icons/icon.icns",
                                                          "icons/icon.ico"}));
  EXPECT_TRUE(config.plugins.empty());
}

}  // namespace
}  // namespace corvanta::config
