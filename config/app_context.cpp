/*
 * Assembles the AppContext from the built-in texts in a fixed order: configuration, embedded
 * assets, parsed version, access rules, icons and page scripts. Each of the three steps that can
 * fail returns its error at once, and whatever was built so far is dropped.
 */
#include "corvanta/config/app_context.h"

#include "corvanta/config/access_rules.h"
#include "corvanta/config/embedded_asset_data.h"
#include "corvanta/page_api.h"

namespace corvanta::config {

fw::Result<AppContext> build_app_context_from(const BuiltInTexts& texts) {
  AppContext context;
  auto config = build_app_configuration(texts);
  if (!config) return config.error();
  context.config = std::move(config).value();

  context.assets = make_embedded_asset_table();

  auto version = fw::SemVer::parse(texts.version);
  if (!version) return version.error();
  // The package name is copied from the configuration, so the configuration must be moved in
  // first.
  context.packageInfo = PackageInfo{
      .name = context.config.productName,
      .version = std::move(version).value(),
      .authors = "you",
      .description = "Built on fw",
      .unitName = "Corvanta",
  };

  auto rules = build_access_rules(texts);
  if (!rules) return rules.error();
  context.accessRules = std::move(rules).value();

  context.appIcon = std::nullopt;
  context.defaultWindowIcon = default_window_icon();
  context.trayIcon = std::nullopt;
  // Views of three constant page scripts, so no script text is copied.
  context.globalPageApiScripts = std::vector<std::string_view>{
      fw::page_api::framework_page_api, fw::page_api::notification_page_api, fw::page_api::opener_page_api};
  return context;
}

fw::Result<AppContext> build_app_context() { return build_app_context_from(built_in_texts()); }

}  // namespace corvanta::config
