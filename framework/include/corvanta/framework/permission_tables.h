// Permission definitions as constant data. From a list of plugins and their commands the compiler
// computes, into static storage, one "<prefix>allow-<command>" permission per command (with its command
// name "plugin:<plugin>|<command>") and one "<prefix>default" set per plugin naming its granted
// commands' permissions. Building the access rules then copies none of these texts.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "corvanta/framework/access.h"

namespace corvanta::fw::permission_tables {

// One plugin's commands: those its default set grants, then those it defines without granting them.
struct PluginCommands {
  std::string_view prefix;  // of the permission identifiers, e.g. "core:window:"
  std::string_view plugin;  // commands are named "plugin:<plugin>|<command>"; empty: the bare command
  std::span<const std::string_view> granted;
  std::span<const std::string_view> refused;
};

namespace detail {

// These are the fixed pieces of every written text; text_size counts them and write_texts copies
// them, so both change together.
constexpr std::string_view kAllow = "allow-";
constexpr std::string_view kDefault = "default";
constexpr std::string_view kPluginPrefix = "plugin:";

enum class Text { Identifier, Command, DefaultSet };

constexpr std::size_t command_count(const PluginCommands& plugin) {
  return plugin.granted.size() + plugin.refused.size();
}
// Index i covers granted commands first, then refused ones: with 2 granted, i = 2 is refused[0].
// This order puts each plugin's granted identifiers first in its range.
constexpr std::string_view command_at(const PluginCommands& plugin, std::size_t i) {
  return i < plugin.granted.size() ? plugin.granted[i] : plugin.refused[i - plugin.granted.size()];
}

// Visits every text in storage order: per plugin, each command's identifier and (unless bare) its
// command name, then the plugin's default-set identifier.
template <std::size_t N, class Visit>
constexpr void walk(const std::array<PluginCommands, N>& plugins, Visit visit) {
  for (const auto& plugin : plugins) {
    for (std::size_t i = 0; i < command_count(plugin); ++i) {
      visit(Text::Identifier, plugin, command_at(plugin, i));
      // A bare plugin writes no command text; names_in takes its command name as given instead.
      if (!plugin.plugin.empty()) visit(Text::Command, plugin, command_at(plugin, i));
    }
    visit(Text::DefaultSet, plugin, std::string_view{});
  }
}

// With prefix "core:window:" (12), plugin "window" and command "hide" (4), this gives 12 + 6 + 4 =
// 22 for "core:window:allow-hide", 7 + 6 + 1 + 4 = 18 for "plugin:window|hide", and 12 + 7 = 19
// for "core:window:default".
constexpr std::size_t text_size(Text text, const PluginCommands& plugin, std::string_view command) {
  switch (text) {
    case Text::Identifier: return plugin.prefix.size() + kAllow.size() + command.size();
    case Text::Command: return kPluginPrefix.size() + plugin.plugin.size() + 1 + command.size();
    case Text::DefaultSet: return plugin.prefix.size() + kDefault.size();
  }
  return 0;
}

template <std::size_t N>
constexpr std::size_t total_size(const std::array<PluginCommands, N>& plugins) {
  // Sizes the character array that write_texts fills; both go through walk and text_size, so they
  // agree text for text.
  std::size_t size = 0;
  walk(plugins, [&](Text text, const PluginCommands& plugin, std::string_view command) {
    size += text_size(text, plugin, command);
  });
  return size;
}

template <std::size_t N>
constexpr std::size_t permission_count(const std::array<PluginCommands, N>& plugins) {
  std::size_t count = 0;
  for (const auto& plugin : plugins) count += command_count(plugin);
  return count;
}

template <std::size_t N>
constexpr std::size_t granted_count(const std::array<PluginCommands, N>& plugins) {
  std::size_t count = 0;
  for (const auto& plugin : plugins) count += plugin.granted.size();
  return count;
}

template <std::size_t Size, std::size_t N>
constexpr std::array<char, Size> write_texts(const std::array<PluginCommands, N>& plugins) {
  std::array<char, Size> out{};
  std::size_t at = 0;
  const auto put = [&](std::string_view piece) {
    // In constant evaluation, writing past `out` because a size and a written text disagree fails
    // compilation instead of running.
    for (char c : piece) out[at++] = c;
  };
  walk(plugins, [&](Text text, const PluginCommands& plugin, std::string_view command) {
    switch (text) {
      case Text::Identifier:
        put(plugin.prefix);
        put(kAllow);
        // Underscores become hyphens in the identifier only, keeping its length, so "set_title"
        // gives "allow-set-title" while the command name keeps "set_title".
        for (char c : command) out[at++] = c == '_' ? '-' : c;
        break;
      case Text::Command:
        put(kPluginPrefix);
        put(plugin.plugin);
        put("|");
        put(command);
        break;
      case Text::DefaultSet:
        put(plugin.prefix);
        put(kDefault);
        break;
    }
  });
  return out;
}

// Views of the written texts, by kind, in storage order.
template <std::size_t Count, std::size_t N>
struct Names {
  std::array<std::string_view, Count> identifiers;
  std::array<std::string_view, Count> commands;
  std::array<std::string_view, N> defaultSets;
};

template <std::size_t Count, std::size_t N>
constexpr Names<Count, N> names_in(const std::array<PluginCommands, N>& plugins, const char* texts) {
  Names<Count, N> out{};
  // `at` moves through the texts in the order write_texts wrote them, cutting each view by the
  // same text_size.
  std::size_t at = 0, identifier = 0, command = 0, set = 0;
  walk(plugins, [&](Text text, const PluginCommands& plugin, std::string_view name) {
    const std::string_view view(texts + at, text_size(text, plugin, name));
    at += view.size();
    switch (text) {
      case Text::Identifier:
        out.identifiers[identifier++] = view;
        // A bare command's name is the caller's own text, so commands[i] stays paired with
        // identifiers[i] for every plugin.
        if (plugin.plugin.empty()) out.commands[command++] = name;
        break;
      case Text::Command: out.commands[command++] = view; break;
      case Text::DefaultSet: out.defaultSets[set++] = view; break;
    }
  });
  return out;
}

template <std::size_t Count>
constexpr std::array<Permission, Count> permissions_of(const std::array<std::string_view, Count>& identifiers,
                                                       const std::array<std::string_view, Count>& commands) {
  std::array<Permission, Count> out{};
  // Each permission admits exactly one command through a one-element span into `commands`, which
  // must therefore outlive the permissions, as a static member does; it has no scope maker.
  for (std::size_t i = 0; i < Count; ++i) out[i] = {identifiers[i], std::span(commands).subspan(i, 1), nullptr};
  return out;
}

template <std::size_t Granted, std::size_t Count, std::size_t N>
constexpr std::array<std::string_view, Granted> granted_identifiers(
    const std::array<PluginCommands, N>& plugins, const std::array<std::string_view, Count>& identifiers) {
  std::array<std::string_view, Granted> out{};
  // `first` is where the plugin's identifiers begin, with its granted ones leading. Plugins with 2
  // granted and 1 refused, then 1 granted, yield identifiers 0, 1 and 3.
  std::size_t first = 0, next = 0;
  for (const auto& plugin : plugins) {
    for (std::size_t i = 0; i < plugin.granted.size(); ++i) out[next++] = identifiers[first + i];
    first += command_count(plugin);
  }
  return out;
}

template <std::size_t Granted, std::size_t N>
constexpr std::array<PermissionSet, N> default_sets_of(const std::array<PluginCommands, N>& plugins,
                                                       const std::array<std::string_view, N>& identifiers,
                                                       const std::array<std::string_view, Granted>& members) {
  std::array<PermissionSet, N> out{};
  std::size_t first = 0;
  for (std::size_t p = 0; p < N; ++p) {
    // Each set views its plugin's consecutive run of `members`, so a plugin with no granted
    // commands gets an empty set.
    out[p] = {identifiers[p], std::span(members).subspan(first, plugins[p].granted.size())};
    first += plugins[p].granted.size();
  }
  return out;
}

}  // namespace detail

// The definitions of `Plugins` (a constant std::array<PluginCommands, N>), in its order.
template <const auto& Plugins>
struct PermissionTable {
  // Every count and table here is computed while compiling; `Plugins` must name an object with
  // static storage, as a reference template parameter requires.
  static constexpr std::size_t kPlugins = Plugins.size();
  static constexpr std::size_t kCount = detail::permission_count(Plugins);
  static constexpr std::size_t kGranted = detail::granted_count(Plugins);

  // This is the single character array every view below points into; it is declared before
  // `names`, which takes its address.
  static constexpr auto texts = detail::write_texts<detail::total_size(Plugins)>(Plugins);
  static constexpr auto names = detail::names_in<kCount>(Plugins, texts.data());
  static constexpr std::array<Permission, kCount> permissions =
      detail::permissions_of(names.identifiers, names.commands);
  // Storage for the default sets' member lists, which the spans in defaultSets view.
  static constexpr std::array<std::string_view, kGranted> defaultMembers =
      detail::granted_identifiers<kGranted>(Plugins, names.identifiers);
  static constexpr std::array<PermissionSet, kPlugins> defaultSets =
      detail::default_sets_of(Plugins, names.defaultSets, defaultMembers);
};

// `first` followed by `second`.
template <class T, std::size_t A, std::size_t B>
constexpr std::array<T, A + B> joined(const std::array<T, A>& first, const std::array<T, B>& second) {
  // Both arrays are copied element by element into a value-initialized `out`, so T must be
  // default-constructible.
  std::array<T, A + B> out{};
  for (std::size_t i = 0; i < A; ++i) out[i] = first[i];
  for (std::size_t i = 0; i < B; ++i) out[A + i] = second[i];
  return out;
}

}  // namespace corvanta::fw::permission_tables
