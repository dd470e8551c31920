// One window definition: a native window and its web view, both named by `label`. Field names are
// the keys of the window record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "corvanta/framework/url.h"

namespace corvanta::config {

// Either a path served from the application's own origin, or an external URL loaded unchanged.
struct WindowUrl {
  enum class Kind { App, External };
  Kind kind = Kind::App;
  std::string appPath;                 // App: e.g. "splashscreen.html"
  std::optional<fw::Url> external;     // External
};

enum class TitleBarStyle { Visible, Transparent, Overlay };
enum class Theme { Light, Dark };
enum class BackgroundThrottlingPolicy { Disabled, Suspend, Throttle };

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0;
};

struct PreventOverflowMargin {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
// A switch, or a margin kept free at the screen's edges.
using PreventOverflow = std::variant<bool, PreventOverflowMargin>;

struct LogicalPosition {
  double x = 0;
  double y = 0;
};

struct WindowEffects {
  std::vector<std::string> effects;
  std::optional<std::string> state;
  std::optional<double> radius;
  std::optional<Color> color;
};

struct WindowEntry {
  std::string label;
  WindowUrl url;
  std::string title;
  double width = 800;   // logical pixels
  double height = 600;  // logical pixels
  bool create = true;
  bool center = false;
  bool visible = true;
  bool focus = true;
  bool focusable = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool maximized = false;
  bool fullscreen = false;
  bool decorations = true;
  bool transparent = false;
  bool shadow = true;
  bool alwaysOnTop = false;
  bool alwaysOnBottom = false;
  bool skipTaskbar = false;
  bool contentProtected = false;
  bool visibleOnAllWorkspaces = false;
  bool dragDropEnabled = true;
  bool incognito = false;
  bool zoomHotkeysEnabled = false;
  bool browserExtensionsEnabled = false;
  bool useHttpsScheme = false;
  bool javascriptDisabled = false;
  bool allowLinkPreview = true;
  bool hiddenTitle = false;
  bool acceptFirstMouse = false;
  bool disableInputAccessoryView = false;
  TitleBarStyle titleBarStyle = TitleBarStyle::Visible;

  // Unset in both windows: the framework's default behaviour applies.
  std::optional<double> x{};
  std::optional<double> y{};
  std::optional<double> minWidth{};
  std::optional<double> minHeight{};
  std::optional<double> maxWidth{};
  std::optional<double> maxHeight{};
  std::optional<PreventOverflow> preventOverflow{};
  std::optional<std::string> userAgent{};
  std::optional<fw::Url> proxyUrl{};
  std::optional<std::string> additionalBrowserArgs{};
  std::optional<Color> backgroundColor{};
  std::optional<BackgroundThrottlingPolicy> backgroundThrottling{};
  std::optional<bool> devtools{};
  std::optional<Theme> theme{};
  std::optional<std::string> windowClassname{};
  std::optional<std::string> parent{};
  std::optional<WindowEffects> windowEffects{};
  std::optional<LogicalPosition> trafficLightPosition{};
  std::optional<std::string> tabbingIdentifier{};
};

}  // namespace corvanta::config
