// Helpers for writing permission definitions.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "corvanta/framework/permissions.h"

namespace corvanta::fw::permission_names {

// "core:window:" + "start_dragging" -> "core:window:allow-start-dragging".
inline std::string allow_identifier(std::string_view prefix, std::string_view command) {
  std::string id;
  // The 6 is the length of "allow-".
  id.reserve(prefix.size() + 6 + command.size());
  id.append(prefix).append("allow-");
  // Only the command's underscores become hyphens; the prefix is copied unchanged.
  for (char c : command) id += c == '_' ? '-' : c;
  return id;
}

// "window" + "hide" -> "plugin:window|hide".
inline std::string full_command(std::string_view plugin, std::string_view command) {
  std::string name;
  // The 8 covers "plugin:" and "|".
  name.reserve(8 + plugin.size() + command.size());
  name.append("plugin:").append(plugin).append("|").append(command);
  return name;
}

// One "<prefix>allow-<command>" permission per command of `plugin`, and a default set of `granted`.
inline void add_plugin(PermissionDefinitions& out, std::string_view prefix, std::string_view plugin,
                       std::initializer_list<std::string_view> granted,
                       std::initializer_list<std::string_view> not_granted) {
  // A prefix of "core:window:" yields the set "core:window:default".
  PermissionSet defaults{std::string(prefix) + "default", {}};
  defaults.permissions.reserve(granted.size());
  // Reserved for every permission this call appends.
  out.permissions.reserve(out.permissions.size() + granted.size() + not_granted.size());
  for (auto command : granted) {
    auto& permission = out.permissions.emplace_back(Permission{allow_identifier(prefix, command), {}, std::nullopt});
    permission.commands.push_back(full_command(plugin, command));
    // Each granted command's permission joins the default set, in the order given.
    defaults.permissions.push_back(permission.identifier);
  }
  // These get permissions too but stay out of the default set, so a capability must name them one
  // by one.
  for (auto command : not_granted) {
    auto& permission = out.permissions.emplace_back(Permission{allow_identifier(prefix, command), {}, std::nullopt});
    permission.commands.push_back(full_command(plugin, command));
  }
  // The set is added even when `granted` is empty, and then has no members.
  out.permissionSets.push_back(std::move(defaults));
}

}  // namespace corvanta::fw::permission_names
