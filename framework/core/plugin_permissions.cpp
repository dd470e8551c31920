/*
 * Builds the notification and opener permissions from their command lists through PermissionTable.
 * Opener also gets "opener:allow-default-urls", a permission with no commands but a scope, and it
 * joins opener's default set. When compiled into a grant table, a permission like that adds only
 * scope allow rules under the "opener" plugin.
 */
#include <nlohmann/json.hpp>

#include "corvanta/framework/permission_tables.h"
#include "corvanta/framework/permissions.h"

namespace corvanta::fw {
namespace {

using permission_tables::PluginCommands;

constexpr std::string_view kNotification[] = {
    "batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active", "get_pending",
    "is_permission_granted", "list_channels", "notify", "permission_state", "register_action_types",
    "register_listener", "remove_active", "request_permission", "show"};
constexpr std::array<PluginCommands, 1> kNotificationPlugin = {{{"notification:", "notification", kNotification, {}}}};
using Notification = permission_tables::PermissionTable<kNotificationPlugin>;

constexpr std::string_view kOpenerGranted[] = {"open_url", "reveal_item_in_dir"};
constexpr std::string_view kOpenerOthers[] = {"open_path"};
constexpr std::array<PluginCommands, 1> kOpenerPlugin = {{{"opener:", "opener", kOpenerGranted, kOpenerOthers}}};
using Opener = permission_tables::PermissionTable<kOpenerPlugin>;

constexpr std::string_view kDefaultUrls = "opener:allow-default-urls";

// Web, mail and telephone links, opened by the system's default handler only (no program named).
ScopeRules default_urls() {
  ScopeRules rules;
  rules.allow.reserve(4);
  for (const char* url : {"mailto:*", "tel:*", "http://*", "https://*"}) {
    // Each rule is a JSON object with a single "url" field.
    rules.allow.push_back(nlohmann::json{{"url", url}});
  }
  return rules;
}

constexpr auto kOpenerPermissions =
    permission_tables::joined(Opener::permissions, std::array<Permission, 1>{{{kDefaultUrls, {}, default_urls}}});
// The generated default members, extended with allow-default-urls.
constexpr auto kOpenerDefaultMembers =
    permission_tables::joined(Opener::defaultMembers, std::array<std::string_view, 1>{kDefaultUrls});
// Reuses the generated default set's identifier with the extended member list, so opener defines
// one default set rather than two.
constexpr std::array<PermissionSet, 1> kOpenerSets = {{{Opener::defaultSets[0].identifier, kOpenerDefaultMembers}}};

}  // namespace

PermissionDefinitions notification_permission_definitions() {
  return {Notification::permissions, Notification::defaultSets};
}

PermissionDefinitions opener_permission_definitions() { return {kOpenerPermissions, kOpenerSets}; }

}  // namespace corvanta::fw
