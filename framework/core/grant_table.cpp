#include <iterator>
#include <memory>

#include "corvanta/framework/permissions.h"

namespace corvanta::fw {
namespace {

// Finds permissions and sets by identifier: one open-addressing table in a single allocation, since
// the lookup is built once per compilation over a few hundred identifiers.
class Expander {
 public:
  explicit Expander(const std::vector<const PermissionDefinitions*>& definitions) {
    std::size_t count = 0;
    for (const auto* d : definitions) count += d->permissions.size() + d->permissionSets.size();
    std::size_t size = 16;
    while (size < 2 * count) size *= 2;
    slots_.resize(size);
    for (const auto* d : definitions) {
      for (const auto& p : d->permissions) insert({p.identifier, &p, nullptr});
      for (const auto& s : d->permissionSets) insert({s.identifier, nullptr, &s});
    }
  }

  // Appends the single permissions `identifier` stands for, sets expanded in their order.
  Status expand(std::string_view identifier, std::vector<const Permission*>& out, int depth = 0) const {
    if (depth > 8) return Error{"permission set '" + std::string(identifier) + "' nests too deeply"};
    const Slot& slot = slots_[index_of(identifier)];
    if (slot.set) {
      for (const auto& member : slot.set->permissions) {
        if (auto status = expand(member, out, depth + 1); !status) return status;
      }
      return {};
    }
    if (slot.permission) {
      out.push_back(slot.permission);
      return {};
    }
    return Error{"unknown permission '" + std::string(identifier) + "'"};
  }

 private:
  struct Slot {
    std::string_view identifier;
    const Permission* permission = nullptr;
    const PermissionSet* set = nullptr;
  };

  // The first definition of an identifier wins.
  void insert(const Slot& entry) {
    Slot& slot = slots_[index_of(entry.identifier)];
    if (!slot.permission && !slot.set) slot = entry;
  }
  // The slot holding `identifier`, or the empty slot where it would go.
  std::size_t index_of(std::string_view identifier) const {
    std::size_t i = std::hash<std::string_view>{}(identifier) & (slots_.size() - 1);
    while ((slots_[i].permission || slots_[i].set) && slots_[i].identifier != identifier) {
      i = (i + 1) & (slots_.size() - 1);
    }
    return i;
  }

  std::vector<Slot> slots_;
};

// "opener:allow-default-urls" -> "opener"; "core:window:allow-x" -> "window".
std::string plugin_of(std::string_view identifier) {
  if (identifier.starts_with("core:")) identifier.remove_prefix(5);
  return std::string(identifier.substr(0, identifier.find(':')));
}

Result<GlobPatternList> compile_globs(const std::vector<std::string>& patterns) {
  std::vector<GlobPattern> out;
  out.reserve(patterns.size());
  for (const auto& text : patterns) {
    auto glob = GlobPattern::compile(text);
    if (!glob) return glob.error();
    out.push_back(std::move(glob).value());
  }
  return GlobPatternList(std::move(out));
}

// The run of grants a capability appends to each command it admits. Its patterns are compiled once
// and shared by every copy of the run.
Result<std::vector<CommandGrant>> grant_run(const Capability& capability) {
  auto windows = compile_globs(capability.windows);
  if (!windows) return windows.error();
  auto webviews = compile_globs(capability.webviews);
  if (!webviews) return webviews.error();
  std::vector<CommandGrant> run;
  run.reserve((capability.local ? 1 : 0) + capability.remoteUrls.size());
  if (capability.local) run.push_back({GrantContext{}, windows.value(), webviews.value(), {}});
  for (const auto& text : capability.remoteUrls) {
    auto pattern = UrlPattern::compile(text);
    if (!pattern) return pattern.error();
    run.push_back({GrantContext::remote(text, std::move(pattern).value()), windows.value(), webviews.value(), {}});
  }
  return run;
}

}  // namespace

Result<CommandGrantTable> compile_grant_table(const std::vector<const PermissionDefinitions*>& definitions,
                                              const std::vector<Capability>& capabilities) {
  const Expander expander(definitions);
  CommandGrantTable table;
  std::vector<const Permission*> expanded;
  auto next_entry = table.grantsByCommand.end();
  for (const auto& capability : capabilities) {
    auto run = grant_run(capability);
    if (!run) return run.error();
    for (const auto& identifier : capability.permissions) {
      expanded.clear();
      if (auto status = expander.expand(identifier, expanded); !status) {
        return Error{status.error().message + " in capability '" + std::string(capability.identifier) + "'"};
      }
      for (const Permission* permission : expanded) {
        for (const auto& command : permission->commands) {
          // Definitions list most commands in name order, so the entry after the last one is usually
          // where the next one goes.
          const auto entry = table.grantsByCommand.try_emplace(next_entry, command);
          auto& grants = entry->second;
          grants.insert(grants.end(), run.value().begin(), run.value().end());
          next_entry = std::next(entry);
        }
        if (permission->scope && permission->commands.empty()) {
          auto& rules = table.scopesByPlugin[plugin_of(permission->identifier)];
          ScopeRules scope = permission->scope();
          std::move(scope.allow.begin(), scope.allow.end(), std::back_inserter(rules.allow));
          std::move(scope.deny.begin(), scope.deny.end(), std::back_inserter(rules.deny));
        }
      }
    }
  }
  return table;
}

}  // namespace corvanta::fw
