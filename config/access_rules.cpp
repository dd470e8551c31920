/*
 * Builds the access rules that page calls are checked against. The application's commands become
 * permission definitions through a compile-time table. One capability grants the window pattern,
 * local content and the remote origins the framework's permissions plus all the application's.
 * compile_grant_table then joins the core, notification and opener definitions and the
 * application's with that capability into the grant table.
 */
#include "corvanta/config/access_rules.h"

#include <iterator>

#include "corvanta/framework/permission_tables.h"

namespace corvanta::config {
namespace {

// One entry, with empty texts in its first two fields, lists the application's nine commands;
// Application::permissions is derived from it.
constexpr std::array<fw::permission_tables::PluginCommands, 1> kApplication = {{{"", "", kApplicationCommands, {}}}};
using Application = fw::permission_tables::PermissionTable<kApplication>;

}  // namespace

fw::PermissionDefinitions application_permission_definitions() { return {Application::permissions, {}}; }

fw::Capability main_window_access(const BuiltInTexts& texts) {
  fw::Capability capability{
      .identifier = "main-window-access",
      .windows = {texts.windowPattern},
      .webviews = {},
      .local = true,
      .remoteUrls = texts.remoteUrlPatterns,
      .permissions = {},
  };
  constexpr std::string_view kFramework[] = {
      "core:default",           "notification:default",           "opener:default",
      "core:window:allow-hide", "core:window:allow-maximize",     "core:window:allow-minimize",
      "core:window:allow-start-dragging", "core:window:allow-unmaximize", "core:event:allow-emit",
      "core:window:allow-is-maximized"};
  // Reserving the sum first lets the assign and the pushes below fill the vector without
  // reallocating; the framework identifiers come first and the application's follow.
  capability.permissions.reserve(std::size(kFramework) + Application::permissions.size());
  capability.permissions.assign(std::begin(kFramework), std::end(kFramework));
  for (const auto& permission : Application::permissions) capability.permissions.push_back(permission.identifier);
  return capability;
}

fw::Result<fw::AccessRules> build_access_rules(const BuiltInTexts& texts) {
  const fw::PermissionDefinitions framework[] = {fw::core_permission_definitions(),
                                                 fw::notification_permission_definitions(),
                                                 fw::opener_permission_definitions()};
  const auto application = application_permission_definitions();
  std::vector<fw::Capability> capabilities;
  capabilities.push_back(main_window_access(texts));
  auto table = fw::compile_grant_table({&framework[0], &framework[1], &framework[2], &application}, capabilities);
  // A failed compilation returns its error, and no rules are produced.
  if (!table) return table.error();

  // The record keeps the framework's and the plugins' definitions; the application's took part only in
  // the compilation.
  fw::AccessRules rules;
  // Counting first lets each vector be reserved once before the three framework sets are appended
  // in order.
  std::size_t permissions = 0, sets = 0;
  for (const auto& definitions : framework) {
    permissions += definitions.permissions.size();
    sets += definitions.permissionSets.size();
  }
  rules.permissions.reserve(permissions);
  rules.permissionSets.reserve(sets);
  for (const auto& definitions : framework) {
    rules.permissions.insert(rules.permissions.end(), definitions.permissions.begin(), definitions.permissions.end());
    rules.permissionSets.insert(rules.permissionSets.end(), definitions.permissionSets.begin(),
                                definitions.permissionSets.end());
  }
  rules.table = std::move(table).value();
  return rules;
}

}  // namespace corvanta::config
