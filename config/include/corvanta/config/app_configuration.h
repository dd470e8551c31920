// The application's whole configuration: identity, windows, security, build and packaging settings and
// per-plugin settings. Field names are the configuration's keys.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "corvanta/config/built_in_texts.h"
#include "corvanta/config/window_entry.h"
#include "corvanta/framework/result.h"
#include "corvanta/framework/url.h"

namespace corvanta::config {

struct AssetProtocolConfig {
  bool enable = false;
  std::vector<std::string> scope;  // allowed paths
};

// How pages talk to the native side: directly, or through an isolation frame.
enum class SecurityPattern { Brownfield, Isolation };

struct SecurityConfig {
  std::optional<std::string> csp;
  std::optional<std::string> devCsp;
  std::optional<std::map<std::string, std::string>> headers;
  std::vector<std::string> capabilities;
  AssetProtocolConfig assetProtocol;
  SecurityPattern pattern = SecurityPattern::Brownfield;
  bool freezePrototype = false;
};

struct TrayIconConfig {
  std::string iconPath;
  std::optional<std::string> tooltip;
  bool iconAsTemplate = false;
  bool menuOnLeftClick = true;
};

struct AppSection {
  std::vector<WindowEntry> windows;
  SecurityConfig security;
  std::optional<TrayIconConfig> trayIcon;
  bool withGlobalPageApi = false;
  bool macOSPrivateApi = false;
  bool enableGTKAppId = false;
};

struct BuildConfig {
  fw::Url devUrl;
  std::filesystem::path frontendDist;
  std::optional<std::string> beforeDevCommand;
  std::optional<std::string> beforeBuildCommand;
  std::optional<std::string> beforeBundleCommand;
};

struct BundleConfig {
  std::vector<std::string> icon;
  // Packaging defaults.
  bool active = false;
  std::string targets = "all";
  std::optional<std::string> publisher;
  std::optional<std::string> copyright;
  std::optional<std::string> category;
  std::optional<std::string> shortDescription;
  std::optional<std::string> longDescription;
  std::vector<std::string> resources;
  std::vector<std::string> externalBin;
};

struct AppConfiguration {
  std::string productName;
  std::string version;
  std::string identifier;
  AppSection app;
  BuildConfig build;
  BundleConfig bundle;
  std::map<std::string, nlohmann::json> plugins;
};

// The configuration, parsing the main window's URL and the development server's URL from `texts`.
fw::Result<AppConfiguration> build_app_configuration(const BuiltInTexts& texts);

}  // namespace corvanta::config
