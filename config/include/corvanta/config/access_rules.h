// The application's access rules: the capability "main-window-access" and its nine commands.
#pragma once

#include <array>
#include <string_view>

#include "corvanta/config/built_in_texts.h"
#include "corvanta/framework/access.h"
#include "corvanta/framework/permissions.h"

namespace corvanta::config {

inline constexpr std::array<std::string_view, 9> kApplicationCommands = {
    "greet",
    "tauri_push_notification",
    "handle_notification_action",
    "set_admin_enabled",
    "set_main_visibility",
    "keychain_list_accounts",
    "keychain_get_credential",
    "keychain_save_credential",
    "keychain_delete_credential",
};

// One "allow-<command>" permission per application command, in the order above.
fw::PermissionDefinitions application_permission_definitions();

// The window "main", showing local content or a page of one of the three remote origins, may use
// the framework's defaults, both plugins, five window operations and the application's commands.
fw::Capability main_window_access(const BuiltInTexts& texts);

// The permission definitions of the framework and its two plugins, and the compiled table.
fw::Result<fw::AccessRules> build_access_rules(const BuiltInTexts& texts);

}  // namespace corvanta::config
