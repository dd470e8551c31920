// The compiled access rules and the check of one page call against them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "corvanta/framework/glob_pattern.h"
#include "corvanta/framework/result.h"
#include "corvanta/framework/url_pattern.h"

namespace corvanta::fw {

// One way a command may be admitted: for local content, or for remote pages matching a URL pattern.
struct GrantContext {
  enum class Kind { Local, Remote };
  Kind kind = Kind::Local;
  // Remote only. Both are compiled once and shared by every copy of the grant; `patternText` views
  // the text held together with the compiled form, so it lives as long as `pattern` does.
  std::string_view patternText;
  std::shared_ptr<const UrlPattern> pattern;

  // A remote context whose pattern text and compiled form share one allocation.
  static GrantContext remote(std::string_view text, UrlPattern compiled);
};

// An immutable list of glob patterns, shared by every grant compiled from the same capability.
class GlobPatternList {
 public:
  GlobPatternList() = default;
  GlobPatternList(std::initializer_list<GlobPattern> patterns);
  explicit GlobPatternList(std::vector<GlobPattern> patterns);

  const GlobPattern* begin() const { return patterns_ ? patterns_->data() : nullptr; }
  const GlobPattern* end() const { return begin() + size(); }
  std::size_t size() const { return patterns_ ? patterns_->size() : 0; }
  bool empty() const { return size() == 0; }
  const GlobPattern& operator[](std::size_t i) const { return (*patterns_)[i]; }

 private:
  std::shared_ptr<const std::vector<GlobPattern>> patterns_;  // null when empty
};

struct CommandGrant {
  GrantContext context;
  GlobPatternList windowPatterns;
  GlobPatternList webviewPatterns;
  std::optional<std::uint64_t> scopeId;
};

// A scope value is JSON-like: null, boolean, number, text, list or map.
struct ScopeRules {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

// Command names are keys that view constant data: the permission definitions' commands.
struct CommandGrantTable {
  std::map<std::string_view, std::vector<CommandGrant>, std::less<>> grantsByCommand;
  std::map<std::string_view, std::vector<CommandGrant>, std::less<>> denialsByCommand;
  std::map<std::uint64_t, ScopeRules> scopesById;
  std::map<std::string, ScopeRules, std::less<>> scopesByPlugin;
  bool checksApplicationCommands = true;
};

// Permission definitions are constant data: their texts and lists live in static storage for the
// life of the process, so records and tables refer to them instead of copying them.

// A permission: a name and the commands it admits, or scope rules it contributes.
struct Permission {
  std::string_view identifier;                 // e.g. "core:window:allow-hide"
  std::span<const std::string_view> commands;  // full command names, e.g. "plugin:window|hide"
  // Scope-only permissions: makes their rules, since JSON values cannot be constant data.
  ScopeRules (*scope)() = nullptr;
};

// A permission set, e.g. "core:window:default", naming permissions or other sets.
struct PermissionSet {
  std::string_view identifier;
  std::span<const std::string_view> permissions;
};

// The framework's and its plugins' permission definitions, plus the compiled table.
struct AccessRules {
  std::vector<Permission> permissions;
  std::vector<PermissionSet> permissionSets;
  CommandGrantTable table;
};

// The framework's internal command through which its page scripts fetch channel data; the access
// rules never refuse it.
inline constexpr std::string_view kFetchChannelDataCommand = "plugin:core|fetch_channel_data";

// What the framework knows of one call before anything of the command runs. The page URL is the
// calling web view's own top-level URL, never a value the page sends.
struct CallInfo {
  std::string_view command;
  std::string_view invoke_key;
  std::string_view window_label;
  std::string_view webview_label;
  std::string_view page_url;
};

struct AccessVerdict {
  enum class Kind {
    Drop,    // wrong invoke key: no answer at all; `text` is the standard-error line
    Refuse,  // `text` is the rejection, e.g. "Command greet not allowed by ACL"
    Admit,   // `grants` are the matching grants in table order (empty for an unenforced command)
  };
  Kind kind = Kind::Refuse;
  std::string text;
  std::vector<const CommandGrant*> grants;
};

// The framework's access state: the table, the origins that count as local content, the invoke key.
class AccessControl {
 public:
  // `local_origins` are the exact origins (scheme, host, port) from which the platform serves the
  // embedded assets, e.g. {"app://localhost"}.
  AccessControl(const CommandGrantTable& table, std::vector<std::string> local_origins, std::string invoke_key);

  AccessVerdict check(const CallInfo& call) const;

  // The URL opener's scope check under the plugin-wide rules and those that `grants`, the grants that
  // admitted the call, name by scope id; the error text is the page's rejection.
  Status check_open_url(std::string_view url, std::optional<std::string_view> with,
                        std::span<const CommandGrant* const> grants) const;

 private:
  struct State;
  std::shared_ptr<const State> state_;
};

}  // namespace corvanta::fw
