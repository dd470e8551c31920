#include "corvanta/config/access_rules.h"

namespace corvanta::config {

fw::PermissionDefinitions application_permission_definitions() {
  fw::PermissionDefinitions out;
  for (auto command : kApplicationCommands) {
    std::string id = "allow-";
    for (char c : command) id += c == '_' ? '-' : c;
    out.permissions.push_back({std::move(id), {std::string(command)}, std::nullopt});
  }
  return out;
}

fw::Capability main_window_access(const BuiltInTexts& texts) {
  fw::Capability capability{
      .identifier = "main-window-access",
      .windows = {texts.windowPattern},
      .webviews = {},
      .local = true,
      .remoteUrls = texts.remoteUrlPatterns,
      .permissions = {"core:default", "notification:default", "opener:default", "core:window:allow-hide",
                      "core:window:allow-maximize", "core:window:allow-minimize",
                      "core:window:allow-start-dragging", "core:window:allow-unmaximize", "core:event:allow-emit",
                      "core:window:allow-is-maximized"},
  };
  for (const auto& permission : application_permission_definitions().permissions) {
    capability.permissions.push_back(permission.identifier);
  }
  return capability;
}

fw::Result<fw::AccessRules> build_access_rules(const BuiltInTexts& texts) {
  fw::PermissionDefinitions framework[] = {fw::core_permission_definitions(), fw::notification_permission_definitions(),
                                           fw::opener_permission_definitions()};
  const auto application = application_permission_definitions();
  auto table = fw::compile_grant_table({&framework[0], &framework[1], &framework[2], &application},
                                       {main_window_access(texts)});
  if (!table) return table.error();

  // The record keeps the framework's and the plugins' definitions; the application's took part only in
  // the compilation.
  fw::AccessRules rules;
  std::size_t permissions = 0, sets = 0;
  for (const auto& definitions : framework) {
    permissions += definitions.permissions.size();
    sets += definitions.permissionSets.size();
  }
  rules.permissions.reserve(permissions);
  rules.permissionSets.reserve(sets);
  for (auto& definitions : framework) {
    std::move(definitions.permissions.begin(), definitions.permissions.end(), std::back_inserter(rules.permissions));
    std::move(definitions.permissionSets.begin(), definitions.permissionSets.end(),
              std::back_inserter(rules.permissionSets));
  }
  rules.table = std::move(table).value();
  return rules;
}

}  // namespace corvanta::config
