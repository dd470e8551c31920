/*
 * Covers AccessControl::check_open_url, which decides from the table's allow and deny scope values
 * whether the opener may open a URL, optionally with a named program. It checks the built-in
 * table's plugin-wide rules, then deny precedence and a malformed deny on hand-made tables. For
 * per-grant scopes, a call is first admitted through check, and the grants in that verdict choose
 * which scope ids join the plugin-wide rules. A refusal carries a fixed message naming the URL and
 * any program.
 */
#include <gtest/gtest.h>

#include "corvanta/config/access_rules.h"
#include "corvanta/framework/access.h"

namespace corvanta::fw {
namespace {

struct Case {
  const char* url;
  // The program named in the request, or nullopt for the default handler.
  std::optional<std::string_view> with;
  bool opened;
};

class OpenUrlScope : public testing::TestWithParam<Case> {
 protected:
  // Only the table of the built-in rules is kept, built once; each test wraps it in its own
  // control.
  static const CommandGrantTable& table() {
    static const CommandGrantTable built = config::build_access_rules(config::built_in_texts()).value().table;
    return built;
  }
};

// Grants are passed empty, so only the plugin-wide scopes apply. The error must match exactly and
// adds " with <program>" only when one was named.
TEST_P(OpenUrlScope, OpensOnlyWebMailAndPhoneLinksWithoutAProgram) {
  const AccessControl control(table(), {"app://localhost"}, "k");
  const auto& c = GetParam();
  const auto status = control.check_open_url(c.url, c.with, {});
  if (c.opened) {
    EXPECT_TRUE(status) << status.error().message;
  } else {
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message,
              std::string("Not allowed to open url ") + c.url + (c.with ? " with " + std::string(*c.with) : ""));
  }
}

// http and https links to any host, mailto and tel open. Other schemes, an upper-case scheme, a
// leading space, an empty string and any named program are refused, so scheme matching is exact in
// case and whitespace.
INSTANTIATE_TEST_SUITE_P(Table, OpenUrlScope,
                         testing::Values(Case{"https://velmo.example/help", std::nullopt, true},
                                         Case{"http://velmo.example/", std::nullopt, true},
                                         Case{"mailto:support@velmo.example", std::nullopt, true},
                                         Case{"tel:+4912345", std::nullopt, true},
                                         Case{"https://a.example/x/y?z#w", std::nullopt, true},
                                         Case{"file:///etc/passwd", std::nullopt, false},
                                         Case{"javascript:alert(1)", std::nullopt, false},
                                         Case{"HTTPS://velmo.example/", std::nullopt, false},
                                         Case{" https://velmo.example/", std::nullopt, false},
                                         Case{"", std::nullopt, false},
                                         Case{"https://velmo.example/", "firefox", false},
                                         Case{"mailto:a@b.example", "thunderbird", false},
                                         Case{"file:///tmp/x", "sh", false}));

// The https wildcard allow is overruled by the narrower deny for bad.example. Once the deny value
// cannot compile, even a URL the allow covers is refused.
TEST(OpenUrlScopeRules, DenyWinsAndAMalformedDenyRefusesEverything) {
  CommandGrantTable table;
  table.scopesByPlugin["opener"].allow = {nlohmann::json{{"url", "https://*"}}};
  table.scopesByPlugin["opener"].deny = {nlohmann::json{{"url", "https://bad.example/*"}}};
  const AccessControl control(table, {}, "k");
  EXPECT_TRUE(control.check_open_url("https://good.example/", std::nullopt, {}));
  EXPECT_FALSE(control.check_open_url("https://bad.example/x", std::nullopt, {}));

  // The bracket never closes, so this url pattern cannot compile.
  table.scopesByPlugin["opener"].deny = {nlohmann::json{{"url", "[unterminated"}}};
  const AccessControl strict(table, {}, "k");
  EXPECT_FALSE(strict.check_open_url("https://good.example/", std::nullopt, {}));
}

// A value with an app field admits only calls naming that program; any other program, or none, is
// refused.
TEST(OpenUrlScopeRules, AValueNamingAProgramAdmitsOnlyThatProgram) {
  CommandGrantTable table;
  table.scopesByPlugin["opener"].allow = {nlohmann::json{{"url", "https://*"}, {"app", "firefox"}}};
  const AccessControl control(table, {}, "k");
  EXPECT_TRUE(control.check_open_url("https://a.example/", "firefox", {}));
  EXPECT_FALSE(control.check_open_url("https://a.example/", "chromium", {}));
  EXPECT_FALSE(control.check_open_url("https://a.example/", std::nullopt, {}));
}

// Grants of different windows and origins name different scopes; a call gets only the scopes of the
// grants that admitted it, besides the plugin-wide rules.
struct ScopedCall {
  const char* what;
  const char* window;
  // URL of the page making the call, which decides whether the local or the remote grant matches.
  const char* page;
  // The URL the call asks to open.
  const char* url;
  bool opened;
};

std::ostream& operator<<(std::ostream& out, const ScopedCall& c) { return out << c.what; }

class OpenUrlGrantScopes : public testing::TestWithParam<ScopedCall> {
 protected:
  // Three open_url grants carry scope ids 1 to 3: local content in main, local content in other,
  // and the remote.example origin in main. mailto is allowed for the whole plugin.
  static CommandGrantTable table() {
    CommandGrantTable table;
    // Builds a grant with one window pattern, no webview patterns and the given scope id.
    const auto grant = [](GrantContext context, const char* window, std::uint64_t scope) {
      return CommandGrant{std::move(context), {GlobPattern::compile(window).value()}, {}, scope};
    };
    const GrantContext local{GrantContext::Kind::Local, {}, nullptr};
    const auto remote = GrantContext::remote("https://remote.example/*",
                                             UrlPattern::compile("https://remote.example/*").value());
    table.grantsByCommand["plugin:opener|open_url"] = {grant(local, "main", 1), grant(local, "other", 2),
                                                       grant(remote, "main", 3)};
    const auto urls = [](const char* glob) { return std::vector{nlohmann::json{{"url", glob}}}; };
    table.scopesById[1].allow = urls("https://main.example/*");
    table.scopesById[2].allow = urls("https://other.example/*");
    // Scope 3 allows any https URL but denies main.example, so its own deny wins over its allow.
    table.scopesById[3].allow = urls("https://*");
    table.scopesById[3].deny = urls("https://main.example/*");
    table.scopesByPlugin["opener"].allow = urls("mailto:*");
    return table;
  }
};

// Each call must be admitted by exactly one grant, and that grant's scope, together with the
// plugin-wide rules, decides the URL. For example, main on the local page is admitted by grant 1,
// so main.example opens but other.example does not.
TEST_P(OpenUrlGrantScopes, ApplyOnlyToTheCallsTheirGrantsAdmit) {
  const auto& c = GetParam();
  const AccessControl control(table(), {"app://localhost"}, "k");
  const auto verdict = control.check({"plugin:opener|open_url", "k", c.window, c.window, c.page});
  ASSERT_EQ(verdict.kind, AccessVerdict::Kind::Admit) << verdict.text;
  ASSERT_EQ(verdict.grants.size(), 1u);
  EXPECT_EQ(control.check_open_url(c.url, std::nullopt, verdict.grants).ok(), c.opened);
}

// The last row shows the plugin-wide mailto allow reaching a call admitted by grant 2, whose scope
// has no mailto rule.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenUrlGrantScopes,
    testing::Values(ScopedCall{"main local, own scope", "main", "app://localhost/", "https://main.example/a", true},
                    ScopedCall{"main local, other's scope", "main", "app://localhost/", "https://other.example/a", false},
                    ScopedCall{"other local, own scope", "other", "app://localhost/", "https://other.example/a", true},
                    ScopedCall{"other local, main's scope", "other", "app://localhost/", "https://main.example/a", false},
                    ScopedCall{"main remote, allowed", "main", "https://remote.example/", "https://any.example/", true},
                    ScopedCall{"main remote, its deny wins", "main", "https://remote.example/", "https://main.example/a",
                               false},
                    ScopedCall{"plugin-wide rules for every grant", "other", "app://localhost/", "mailto:a@b.example",
                               true}));

}  // namespace
}  // namespace corvanta::fw
