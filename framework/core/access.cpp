#include "corvanta/framework/access.h"

#include <map>
#include <mutex>

#include "corvanta/framework/url.h"

namespace corvanta::fw {
namespace {

// Compares without an early exit on the first differing byte, so timing does not reveal the key.
bool same_key(std::string_view expected, std::string_view received) {
  if (expected.size() != received.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    difference |= static_cast<unsigned char>(expected[i] ^ received[i]);
  }
  return difference == 0;
}

// One scope value of the URL opener: {"url": glob, "app": optional program}.
struct OpenerScopeValue {
  std::optional<GlobPattern> url;  // absent: the value is malformed
  std::optional<std::string> program;  // the one program the value admits; none: only the default handler

  explicit OpenerScopeValue(const nlohmann::json& value) {
    if (!value.is_object()) return;
    const auto found = value.find("url");
    if (found == value.end() || !found->is_string()) return;
    auto glob = GlobPattern::compile(found->get<std::string>());
    if (!glob) return;
    url = std::move(glob).value();
    if (const auto app = value.find("app"); app != value.end() && app->is_string()) program = app->get<std::string>();
  }

  bool matches(std::string_view text, std::optional<std::string_view> with) const {
    if (!url || !url->matches(text)) return false;
    return with ? program == *with : !program;
  }
};

// The URL opener's rules from one ScopeRules entry, with their globs compiled.
struct OpenerScope {
  std::vector<OpenerScopeValue> allow;
  std::vector<OpenerScopeValue> deny;

  explicit OpenerScope(const ScopeRules& rules) {
    for (const auto& value : rules.allow) allow.emplace_back(value);
    for (const auto& value : rules.deny) deny.emplace_back(value);
  }
};

// A remote grant's pattern: its text beside its compiled form.
struct RemotePattern {
  std::string text;
  UrlPattern compiled;
};

}  // namespace

GrantContext GrantContext::remote(std::string_view text, UrlPattern compiled) {
  auto shared = std::make_shared<const RemotePattern>(RemotePattern{std::string(text), std::move(compiled)});
  const std::string_view view = shared->text;
  return {Kind::Remote, view, std::shared_ptr<const UrlPattern>(shared, &shared->compiled)};
}

GlobPatternList::GlobPatternList(std::initializer_list<GlobPattern> patterns)
    : GlobPatternList(std::vector<GlobPattern>(patterns)) {}

GlobPatternList::GlobPatternList(std::vector<GlobPattern> patterns) {
  if (!patterns.empty()) patterns_ = std::make_shared<const std::vector<GlobPattern>>(std::move(patterns));
}

struct AccessControl::State {
  CommandGrantTable table;
  std::vector<Origin> local_origins;
  std::string invoke_key;
  std::optional<OpenerScope> opener_plugin_scope;           // holds for every open_url call
  std::map<std::uint64_t, OpenerScope> opener_scopes_by_id;  // hold for the calls their grants admit
  mutable std::mutex mutex;  // held for the lookup of one call only
};

AccessControl::AccessControl(const CommandGrantTable& table, std::vector<std::string> local_origins,
                             std::string invoke_key) {
  auto state = std::make_shared<State>();
  state->table = table;
  state->invoke_key = std::move(invoke_key);
  for (const auto& text : local_origins) {
    // An origin that does not parse names nothing; it can only make fewer pages local.
    if (auto url = Url::parse(text)) state->local_origins.push_back(url.value().origin());
  }
  if (auto plugin = table.scopesByPlugin.find("opener"); plugin != table.scopesByPlugin.end()) {
    state->opener_plugin_scope.emplace(plugin->second);
  }
  for (const auto& [id, rules] : table.scopesById) state->opener_scopes_by_id.emplace(id, OpenerScope(rules));
  state_ = std::move(state);
}

AccessVerdict AccessControl::check(const CallInfo& call) const {
  const State& state = *state_;
  if (!same_key(state.invoke_key, call.invoke_key)) {
    // The key is a secret: the line gives only the lengths, never the texts.
    return {AccessVerdict::Kind::Drop,
            "invalid invoke key for a page call: expected the framework's key (" +
                std::to_string(state.invoke_key.size()) + " bytes), received a different key (" +
                std::to_string(call.invoke_key.size()) + " bytes)",
            {}};
  }

  // The page URL is parsed at most once per call, and only when an entry has grants to test.
  std::optional<Result<Url>> page;
  bool local = false;
  const auto classify = [&] {
    if (page) return;
    page.emplace(Url::parse(call.page_url));
    if (!page->ok()) return;
    for (const auto& candidate : state.local_origins) local = local || page->value().has_origin(candidate);
  };
  const auto labels_match = [&](const CommandGrant& grant) {
    for (const auto& pattern : grant.webviewPatterns) {
      if (pattern.matches(call.webview_label)) return true;
    }
    for (const auto& pattern : grant.windowPatterns) {
      if (pattern.matches(call.window_label)) return true;
    }
    return false;
  };

  AccessVerdict verdict{AccessVerdict::Kind::Admit, {}, {}};
  bool denied = false;
  {
    std::lock_guard lock(state.mutex);
    denied = state.table.denialsByCommand.find(call.command) != state.table.denialsByCommand.end();
    const auto entry = state.table.grantsByCommand.find(call.command);
    if (!denied && entry != state.table.grantsByCommand.end()) {
      for (const auto& grant : entry->second) {
        if (!labels_match(grant)) continue;
        classify();
        const bool origin_matches =
            grant.context.kind == GrantContext::Kind::Local
                ? local
                : (!local && page->ok() && grant.context.pattern && grant.context.pattern->test(page->value()));
        if (origin_matches) verdict.grants.push_back(&grant);
      }
    }
  }

  const bool enforced = call.command.starts_with("plugin:") ? call.command != kFetchChannelDataCommand
                                                            : state.table.checksApplicationCommands;
  if (denied || (enforced && verdict.grants.empty())) {
    return {AccessVerdict::Kind::Refuse, "Command " + std::string(call.command) + " not allowed by ACL", {}};
  }
  return verdict;
}

Status AccessControl::check_open_url(std::string_view url, std::optional<std::string_view> with,
                                     std::span<const CommandGrant* const> grants) const {
  const State& state = *state_;
  std::vector<const OpenerScope*> scopes;
  if (state.opener_plugin_scope) scopes.push_back(&*state.opener_plugin_scope);
  for (const CommandGrant* grant : grants) {
    if (!grant->scopeId) continue;
    if (auto scope = state.opener_scopes_by_id.find(*grant->scopeId); scope != state.opener_scopes_by_id.end()) {
      scopes.push_back(&scope->second);
    }
  }
  bool allowed = false;
  bool denied = false;
  for (const OpenerScope* scope : scopes) {
    // A deny value that cannot be read refuses everything rather than nothing.
    for (const auto& value : scope->deny) denied = denied || !value.url || value.matches(url, with);
    for (const auto& value : scope->allow) allowed = allowed || value.matches(url, with);
  }
  if (!denied && allowed) return {};
  std::string text = "Not allowed to open url " + std::string(url);
  if (with) text += " with " + std::string(*with);
  return Error{std::move(text)};
}

}  // namespace corvanta::fw
