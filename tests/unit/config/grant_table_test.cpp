/*
 * Checks the grant table compiled from the built-in access texts against hand-written
 * expectations. It covers which 118 commands get entries, how many grants each one has, the shape
 * of every grant, the sharing of compiled patterns, the opener plugin's scope, the commands that
 * are known but refused, and the exact failure for an unknown permission. The rules are built once
 * on first use and shared by all tests.
 */
#include <gtest/gtest.h>

#include <set>

#include "corvanta/config/access_rules.h"
#include "corvanta/config/build_settings.h"

namespace corvanta::config {
namespace {

const fw::AccessRules& rules() {
  static const fw::AccessRules built = [] {
    auto result = build_access_rules(built_in_texts());
    EXPECT_TRUE(result) << result.error().message;
    return std::move(result).value();
  }();
  return built;
}

// Prefixes each command with its plugin; with_plugin("app", {"name"}) gives plugin:app|name.
std::vector<std::string> with_plugin(const char* plugin, std::initializer_list<const char*> commands) {
  std::vector<std::string> out;
  for (const char* c : commands) out.push_back(std::string("plugin:") + plugin + "|" + c);
  return out;
}

// There are 109 plugin commands (5+4+5+22+16+2+8+1+11+4+31) plus 9 application commands without a
// prefix, giving the 118 asserted below.
std::vector<std::string> admitted_commands() {
  std::vector<std::vector<std::string>> groups = {
      with_plugin("app", {"bundle_type", "identifier", "name", "framework_version", "version"}),
      with_plugin("event", {"emit", "emit_to", "listen", "unlisten"}),
      with_plugin("image", {"from_bytes", "from_path", "new", "rgba", "size"}),
      with_plugin("menu", {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
                           "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
                           "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
                           "set_checked", "set_enabled", "set_icon", "set_text", "text"}),
      with_plugin("notification", {"batch", "cancel", "check_permissions", "create_channel", "delete_channel",
                                   "get_active", "get_pending", "is_permission_granted", "list_channels", "notify",
                                   "permission_state", "register_action_types", "register_listener",
                                   "remove_active", "request_permission", "show"}),
      with_plugin("opener", {"open_url", "reveal_item_in_dir"}),
      with_plugin("path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
                           "resolve_directory"}),
      with_plugin("resources", {"close"}),
      with_plugin("tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
                           "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
                           "set_visible"}),
      with_plugin("webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}),
      with_plugin("window", {"available_monitors", "current_monitor", "cursor_position", "get_all_windows", "hide",
                             "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top",
                             "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen",
                             "is_maximizable", "is_maximized", "is_minimizable", "is_minimized", "is_resizable",
                             "is_visible", "maximize", "minimize", "monitor_from_point", "outer_position",
                             "outer_size", "primary_monitor", "scale_factor", "start_dragging", "theme", "title",
                             "unmaximize"}),
      {"greet", "handle_notification_action", "keychain_delete_credential", "keychain_get_credential",
       "keychain_list_accounts", "keychain_save_credential", "set_admin_enabled", "set_main_visibility",
       "tauri_push_notification"},
  };
  std::vector<std::string> all;
  for (auto& group : groups) all.insert(all.end(), group.begin(), group.end());
  return all;
}

// These are plugin commands for which the framework defines permissions but that no capability
// here grants.
std::vector<std::string> known_but_refused() {
  std::vector<std::vector<std::string>> groups = {
      with_plugin("app", {"app_hide", "app_show", "default_window_icon", "fetch_data_store_identifiers",
                          "remove_data_store", "set_app_theme", "set_dock_visibility"}),
      with_plugin("webview", {"clear_all_browsing_data", "create_webview", "create_webview_window", "print",
                              "reparent", "set_webview_auto_resize", "set_webview_background_color",
                              "set_webview_focus", "set_webview_position", "set_webview_size", "set_webview_zoom",
                              "webview_close", "webview_hide", "webview_show"}),
      with_plugin("window", {"center", "close", "create", "destroy", "request_user_attention", "set_always_on_bottom",
                             "set_always_on_top", "set_background_color", "set_badge_count", "set_badge_label",
                             "set_closable", "set_content_protected", "set_cursor_grab", "set_cursor_icon",
                             "set_cursor_position", "set_cursor_visible", "set_decorations", "set_effects",
                             "set_enabled", "set_focus", "set_focusable", "set_fullscreen", "set_icon",
                             "set_ignore_cursor_events", "set_max_size", "set_maximizable", "set_min_size",
                             "set_minimizable", "set_overlay_icon", "set_position", "set_progress_bar",
                             "set_resizable", "set_shadow", "set_simple_fullscreen", "set_size",
                             "set_size_constraints", "set_skip_taskbar", "set_theme", "set_title",
                             "set_title_bar_style", "set_visible_on_all_workspaces", "show",
                             "start_resize_dragging", "toggle_maximize", "unminimize"}),
      with_plugin("opener", {"open_path"}),
  };
  std::vector<std::string> all;
  for (auto& group : groups) all.insert(all.end(), group.begin(), group.end());
  return all;
}

TEST(GrantTable, EntriesAreExactlyTheAdmittedCommandsInNameOrder) {
  auto expected = admitted_commands();
  ASSERT_EQ(expected.size(), 118u);
  // Sorting the expectation with byte-wise string comparison means the equality below also
  // requires the table to iterate its commands in that order.
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> actual;
  for (const auto& [name, grants] : rules().table.grantsByCommand) actual.emplace_back(name);
  EXPECT_EQ(actual, expected);
}

TEST(GrantTable, FourHundredEightyGrantsWithTwoDoubledEntries) {
  std::size_t total = 0;
  std::set<std::string> doubled;
  for (const auto& [name, grants] : rules().table.grantsByCommand) {
    total += grants.size();
    // Every command has 4 grants except the two with 8. The total is 116 × 4 + 2 × 8 = 464 + 16 =
    // 480.
    if (grants.size() == 8) doubled.emplace(name);
    else EXPECT_EQ(grants.size(), 4u) << name;
  }
  EXPECT_EQ(total, 480u);
  EXPECT_EQ(doubled, (std::set<std::string>{"plugin:event|emit", "plugin:window|is_maximized"}));
}

// The port a host setting names ("host:port"), or the empty port that admits only the default one.
std::string port_of(std::string_view host) {
  // rfind takes the last colon, so "a:8443" gives "8443" and a host without a colon gives the
  // empty string.
  const auto colon = host.rfind(':');
  return colon == std::string_view::npos ? std::string() : std::string(host.substr(colon + 1));
}

// Every grant targets only the main window, with no webview patterns and no scope. Grants come in
// runs of four, in this order: local content, then the web, dev and admin hosts.
TEST(GrantTable, EveryRunIsLocalThenWebDevAdminForMainOnly) {
  const std::string ports[] = {port_of(build::kWebHost), port_of(build::kDevHost), port_of(build::kAdminHost)};
  const std::string patterns[] = {"https://" + std::string(build::kWebHost) + "/*",
                                  "https://" + std::string(build::kDevHost) + "/*",
                                  "https://" + std::string(build::kAdminHost) + "/*"};
  for (const auto& [name, grants] : rules().table.grantsByCommand) {
    for (std::size_t i = 0; i < grants.size(); ++i) {
      const auto& grant = grants[i];
      ASSERT_EQ(grant.windowPatterns.size(), 1u) << name;
      EXPECT_EQ(grant.windowPatterns[0].text(), "main") << name;
      EXPECT_TRUE(grant.webviewPatterns.empty()) << name;
      EXPECT_FALSE(grant.scopeId) << name;
      // At i % 4 == 0 the grant is the local-content one. Positions 1 to 3 map through i % 4 - 1
      // to web, dev and admin, so in an 8-grant entry index 5 is the web host again.
      if (i % 4 == 0) {
        EXPECT_EQ(grant.context.kind, fw::GrantContext::Kind::Local) << name;
      } else {
        ASSERT_EQ(grant.context.kind, fw::GrantContext::Kind::Remote) << name;
        EXPECT_EQ(grant.context.patternText, patterns[i % 4 - 1]) << name;
        ASSERT_TRUE(grant.context.pattern) << name;
        // The compiled pattern's port component must match the port in the host setting, and must
        // be empty when the setting names none.
        EXPECT_EQ(grant.context.pattern->component(fw::UrlPattern::Port), ports[i % 4 - 1]) << name;
      }
    }
  }
}

TEST(GrantTable, CopiesOfAGrantShareItsCompiledPattern) {
  const auto& emit = rules().table.grantsByCommand.at("plugin:event|emit");
  // Index 1 and index 5 are both web-host grants in emit's doubled run, and index 1 of greet is
  // one as well. Equal pattern handles show that one compiled pattern is reused rather than
  // compiled per copy.
  EXPECT_EQ(emit[1].context.pattern, emit[5].context.pattern);
  EXPECT_EQ(emit[1].context.pattern, rules().table.grantsByCommand.at("greet")[1].context.pattern);
}

TEST(GrantTable, OtherMembers) {
  const auto& table = rules().table;
  EXPECT_TRUE(table.denialsByCommand.empty());
  EXPECT_TRUE(table.scopesById.empty());
  EXPECT_TRUE(table.checksApplicationCommands);
  ASSERT_EQ(table.scopesByPlugin.size(), 1u);
  const auto& opener = table.scopesByPlugin.at("opener");
  // The opener scope admits mailto, tel, http and https URLs and denies nothing. The runtime
  // test's refusal of a file URL rests on this.
  EXPECT_EQ(opener.allow, (std::vector<nlohmann::json>{{{"url", "mailto:*"}}, {{"url", "tel:*"}},
                                                       {{"url", "http://*"}}, {{"url", "https://*"}}}));
  EXPECT_TRUE(opener.deny.empty());
}

TEST(GrantTable, RefusedCommandsAreKnownPermissionsWithoutAnEntry) {
  const auto refused = known_but_refused();
  ASSERT_EQ(refused.size(), 67u);
  std::set<std::string> known;
  // Collects every command named by any permission, across all plugins.
  for (const auto& permission : rules().permissions) known.insert(permission.commands.begin(), permission.commands.end());
  for (const auto& command : refused) {
    EXPECT_TRUE(known.contains(command)) << command;
    EXPECT_FALSE(rules().table.grantsByCommand.contains(command)) << command;
  }
  // Known to the framework: the 109 admitted plugin commands and the 67 refused ones.
  EXPECT_EQ(known.size(), 109u + 67u);
}

TEST(GrantTable, UnknownPermissionFailsTheCompilation) {
  fw::Capability capability = main_window_access(built_in_texts());
  // A capability with a made-up permission is compiled against the core definitions alone.
  // Compilation must fail rather than skip the permission, naming both the permission and the
  // capability.
  capability.permissions = {"core:default", "core:window:allow-teleport"};
  const auto core = fw::core_permission_definitions();
  const auto table = fw::compile_grant_table({&core}, {capability});
  ASSERT_FALSE(table);
  EXPECT_EQ(table.error().message, "unknown permission 'core:window:allow-teleport' in capability 'main-window-access'");
}

}  // namespace
}  // namespace corvanta::config
