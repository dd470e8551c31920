// The record the framework runs the application from, and its construction from built-in constants.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvanta/config/app_configuration.h"
#include "corvanta/config/built_in_texts.h"
#include "corvanta/config/package_info.h"
#include "corvanta/framework/access.h"
#include "corvanta/framework/embedded_assets.h"
#include "corvanta/framework/icon_image.h"
#include "corvanta/framework/result.h"

namespace corvanta::config {

// Moved whole, never copied: from the configuration thread to the start function, then into the
// framework.
struct AppContext {
  AppConfiguration config;
  PackageInfo packageInfo;
  std::optional<std::vector<std::uint8_t>> appIcon;  // encoded image bytes
  std::optional<fw::IconImage> defaultWindowIcon;
  std::optional<fw::IconImage> trayIcon;
  fw::AccessRules accessRules;
  std::unique_ptr<fw::EmbeddedAssetTable> assets;
  std::optional<std::vector<std::string_view>> globalPageApiScripts;  // refer to constant data

  AppContext() = default;
  AppContext(AppContext&&) noexcept = default;
  AppContext& operator=(AppContext&&) noexcept = default;
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;
};


fw::Result<AppContext> build_app_context_from(const BuiltInTexts& texts);
// build_app_context_from(built_in_texts()).
fw::Result<AppContext> build_app_context();

}  // namespace corvanta::config
