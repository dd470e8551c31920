// Helpers for writing permission definitions.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "corvanta/framework/permissions.h"

namespace corvanta::fw::permission_names {

// "start_dragging" -> "allow-start-dragging".
inline std::string allow_identifier(std::string_view command) {
  std::string id = "allow-";
  for (char c : command) id += c == '_' ? '-' : c;
  return id;
}

inline std::string full_command(std::string_view plugin, std::string_view command) {
  return "plugin:" + std::string(plugin) + "|" + std::string(command);
}

// One "<prefix>allow-<command>" permission per command of `plugin`, and a default set of `granted`.
inline void add_plugin(PermissionDefinitions& out, std::string_view prefix, std::string_view plugin,
                       std::initializer_list<std::string_view> granted,
                       std::initializer_list<std::string_view> not_granted) {
  PermissionSet defaults{std::string(prefix) + "default", {}};
  for (auto command : granted) {
    auto id = std::string(prefix) + allow_identifier(command);
    out.permissions.push_back({id, {full_command(plugin, command)}, std::nullopt});
    defaults.permissions.push_back(std::move(id));
  }
  for (auto command : not_granted) {
    out.permissions.push_back({std::string(prefix) + allow_identifier(command), {full_command(plugin, command)},
                               std::nullopt});
  }
  out.permissionSets.push_back(std::move(defaults));
}

}  // namespace corvanta::fw::permission_names
