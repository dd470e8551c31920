/*
 * Lists the command names of nine core plugins as compile-time arrays and hands them to
 * PermissionTable, one row per plugin with its identifier prefix and plugin name. The permissions
 * and per-plugin default sets come from that table. A further "core:default" set is built from the
 * identifiers of those default sets, so it names sets rather than permissions, and the grant
 * table's expander recurses through it. Everything here is constant, so
 * core_permission_definitions only packages ready-made tables.
 */
#include "corvanta/framework/permission_tables.h"
#include "corvanta/framework/permissions.h"

namespace corvanta::fw {
namespace {

using permission_tables::PluginCommands;

// Command names are bare; the row in kCorePlugins that uses each list pairs it with a prefix and
// plugin name.
constexpr std::string_view kPath[] = {"basename", "dirname", "extname", "is_absolute",
                                      "join", "normalize", "resolve", "resolve_directory"};
constexpr std::string_view kEvent[] = {"emit", "emit_to", "listen", "unlisten"};
// Window, webview and app commands come in two lists, passed as the row's third and fourth fields;
// plugins with one list pass an empty fourth field.
constexpr std::string_view kWindowGranted[] = {
    "available_monitors", "current_monitor", "cursor_position", "get_all_windows", "inner_position",
    "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated",
    "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable",
    "is_minimized", "is_resizable", "is_visible", "monitor_from_point", "outer_position", "outer_size",
    "primary_monitor", "scale_factor", "theme", "title"};
constexpr std::string_view kWindowOthers[] = {
    "hide", "maximize", "minimize", "start_dragging", "unmaximize", "center", "close", "create", "destroy",
    "request_user_attention", "set_always_on_bottom", "set_always_on_top", "set_background_color",
    "set_badge_count", "set_badge_label", "set_closable", "set_content_protected", "set_cursor_grab",
    "set_cursor_icon", "set_cursor_position", "set_cursor_visible", "set_decorations", "set_effects",
    "set_enabled", "set_focus", "set_focusable", "set_fullscreen", "set_icon", "set_ignore_cursor_events",
    "set_max_size", "set_maximizable", "set_min_size", "set_minimizable", "set_overlay_icon",
    "set_position", "set_progress_bar", "set_resizable", "set_shadow", "set_simple_fullscreen",
    "set_size", "set_size_constraints", "set_skip_taskbar", "set_theme", "set_title",
    "set_title_bar_style", "set_visible_on_all_workspaces", "show", "start_resize_dragging",
    "toggle_maximize", "unminimize"};
constexpr std::string_view kWebviewGranted[] = {"get_all_webviews", "internal_toggle_devtools", "webview_position",
                                                "webview_size"};
constexpr std::string_view kWebviewOthers[] = {
    "clear_all_browsing_data", "create_webview", "create_webview_window", "print", "reparent",
    "set_webview_auto_resize", "set_webview_background_color", "set_webview_focus",
    "set_webview_position", "set_webview_size", "set_webview_zoom", "webview_close", "webview_hide",
    "webview_show"};
constexpr std::string_view kAppGranted[] = {"bundle_type", "identifier", "name", "framework_version", "version"};
constexpr std::string_view kAppOthers[] = {"app_hide", "app_show", "default_window_icon",
                                           "fetch_data_store_identifiers", "remove_data_store", "set_app_theme",
                                           "set_dock_visibility"};
constexpr std::string_view kImage[] = {"from_bytes", "from_path", "new", "rgba", "size"};
constexpr std::string_view kResources[] = {"close"};
// A name may repeat across lists, as "new" does in kImage, kMenu and kTray, since each list is
// used by its own row only.
constexpr std::string_view kMenu[] = {
    "append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
    "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
    "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
    "set_text", "text"};
constexpr std::string_view kTray[] = {
    "get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
    "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"};

// In the order "core:default" names their default sets.
constexpr std::array<PluginCommands, 9> kCorePlugins = {{
    {"core:path:", "path", kPath, {}},
    {"core:event:", "event", kEvent, {}},
    {"core:window:", "window", kWindowGranted, kWindowOthers},
    {"core:webview:", "webview", kWebviewGranted, kWebviewOthers},
    {"core:app:", "app", kAppGranted, kAppOthers},
    {"core:image:", "image", kImage, {}},
    {"core:resources:", "resources", kResources, {}},
    {"core:menu:", "menu", kMenu, {}},
    {"core:tray:", "tray", kTray, {}},
}};
using Core = permission_tables::PermissionTable<kCorePlugins>;

// An immediately invoked lambda lets the member list be filled in a loop and still be a constant;
// its length follows Core::kPlugins, so a new row in kCorePlugins extends it.
constexpr auto kCoreDefaultMembers = [] {
  std::array<std::string_view, Core::kPlugins> out{};
  // Relies on defaultSets being indexed in kCorePlugins order, so core:default lists the path
  // plugin's set first and the tray plugin's last.
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = Core::defaultSets[i].identifier;
  return out;
}();
// The per-plugin default sets and core:default are combined into the single set list the
// definitions carry.
constexpr auto kCoreSets = permission_tables::joined(
    Core::defaultSets, std::array<PermissionSet, 1>{{{"core:default", kCoreDefaultMembers}}});

}  // namespace

// Both tables are compile-time constants, so every call returns definitions over the same data.
PermissionDefinitions core_permission_definitions() { return {Core::permissions, kCoreSets}; }

}  // namespace corvanta::fw
