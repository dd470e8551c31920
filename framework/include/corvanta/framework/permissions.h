// Permission definitions of the framework and its plugins, capabilities that grant them, and their
// compilation into the command grant table the access check consults.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "corvanta/framework/access.h"
#include "corvanta/framework/result.h"

namespace corvanta::fw {

// Which windows and web views, showing which pages, may use which permissions.
struct Capability {
  std::string_view identifier;
  std::vector<std::string> windows;            // glob patterns on window labels
  std::vector<std::string> webviews;           // glob patterns on web-view labels
  bool local = false;                          // admits the application's own local content
  std::vector<std::string> remoteUrls;         // URL pattern constructor strings, in order
  std::vector<std::string_view> permissions;   // permission or permission-set identifiers, in order
};

// Views of constant definitions (see Permission).
struct PermissionDefinitions {
  std::span<const Permission> permissions;
  std::span<const PermissionSet> permissionSets;
};

// The framework's core plugins (app, event, image, menu, path, resources, tray, webview, window):
// one "core:<plugin>:allow-<command>" permission per command, a "core:<plugin>:default" set per
// plugin, and "core:default" naming the nine default sets.
PermissionDefinitions core_permission_definitions();
// The desktop-notification plugin: one permission per command and "notification:default" with all.
PermissionDefinitions notification_permission_definitions();
// The URL opener: one permission per command, the scope-only "opener:allow-default-urls" and
// "opener:default" (open_url, reveal_item_in_dir and the default URL scope).
PermissionDefinitions opener_permission_definitions();

// For every capability and every permission it names (sets expanded in order), appends to each
// admitted command one local grant (when the capability admits local content) and one remote grant
// per URL pattern. Scope-only permissions add their rules to their plugin's entry of
// `scopesByPlugin`. Fails on an unknown permission or a pattern that does not compile.
Result<CommandGrantTable> compile_grant_table(const std::vector<const PermissionDefinitions*>& definitions,
                                              const std::vector<Capability>& capabilities);

}  // namespace corvanta::fw
