#include <nlohmann/json.hpp>

#include "corvanta/framework/permissions.h"
#include "permission_names.h"

namespace corvanta::fw {

PermissionDefinitions notification_permission_definitions() {
  PermissionDefinitions out;
  permission_names::add_plugin(
      out, "notification:", "notification",
      {"batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active", "get_pending",
       "is_permission_granted", "list_channels", "notify", "permission_state", "register_action_types",
       "register_listener", "remove_active", "request_permission", "show"},
      {});
  return out;
}

PermissionDefinitions opener_permission_definitions() {
  PermissionDefinitions out;
  permission_names::add_plugin(out, "opener:", "opener", {"open_url", "reveal_item_in_dir"}, {"open_path"});
  // Web, mail and telephone links, opened by the system's default handler only (no program named).
  ScopeRules default_urls;
  for (const char* url : {"mailto:*", "tel:*", "http://*", "https://*"}) {
    default_urls.allow.push_back(nlohmann::json{{"url", url}});
  }
  out.permissions.push_back({"opener:allow-default-urls", {}, std::move(default_urls)});
  out.permissionSets.front().permissions.push_back("opener:allow-default-urls");
  return out;
}

}  // namespace corvanta::fw
