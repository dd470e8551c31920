#include <gtest/gtest.h>

#include "corvanta/config/access_rules.h"
#include "corvanta/framework/access.h"
#include "origins.h"

namespace corvanta::fw {
namespace {

namespace o = testing_origins;
// The invoke key the fixture's control expects; check sends it by default, so only the wrong-key
// test sends anything else.
constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef";

// Shares one parsed rule set across every test of the fixture and gives each test its own
// AccessControl over that table.
class AccessCheck : public testing::Test {
 protected:
  static const AccessRules& rules() {
    // A function-local static, so the built-in rule texts are parsed once per process; a build
    // error shows up as a failed expectation that carries its message.
    static const AccessRules built = [] {
      auto result = config::build_access_rules(config::built_in_texts());
      EXPECT_TRUE(result) << result.error().message;
      return std::move(result).value();
    }();
    return built;
  }

  AccessControl control_{rules().table, {std::string(o::kLocalOrigin)}, std::string(kKey)};

  // The same label goes in as both window and webview, so the table cases exercise window patterns
  // only; webview patterns are covered by the fixture tests below.
  AccessVerdict check(std::string_view command, std::string_view window, const std::string& url,
                      std::string_view key = kKey) const {
    return control_.check(CallInfo{command, key, window, window, url});
  }
};

// One row of the table: a label for failure output, the window label, the page URL, the command
// and the expected grant count.
struct Case {
  const char* what;
  const char* window;
  std::string url;
  const char* command;
  std::size_t grants;  // 0: refused
};

// Prints only the label, which gtest shows when it reports a failing parameter.
std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.what; }

class AccessCheckTable : public AccessCheck, public testing::WithParamInterface<Case> {};

// A zero count expects the exact refusal line, which embeds the command as it was received, and no
// grants. Otherwise ASSERT stops the case on any non-admit and shows its text before the counts
// are compared.
TEST_P(AccessCheckTable, AdmitsWithTheMatchingGrantsOrRefuses) {
  const auto& c = GetParam();
  const auto verdict = check(c.command, c.window, c.url);
  if (c.grants == 0) {
    EXPECT_EQ(verdict.kind, AccessVerdict::Kind::Refuse);
    EXPECT_EQ(verdict.text, std::string("Command ") + c.command + " not allowed by ACL");
    EXPECT_TRUE(verdict.grants.empty());
  } else {
    ASSERT_EQ(verdict.kind, AccessVerdict::Kind::Admit) << verdict.text;
    EXPECT_EQ(verdict.grants.size(), c.grants);
  }
}

// The rows come in groups: the configured origins in window main with any path, then commands that
// are missing or differ only in case, then other window labels, then page URLs whose scheme, host,
// port or user info only resembles a configured origin, then unparsable and empty URLs, and last
// the doubled-grant commands.
INSTANTIATE_TEST_SUITE_P(
    Table, AccessCheckTable,
    testing::Values(
        // The window "main" showing a page of one of the three origins, any path, query or fragment.
        Case{"web page minimizes", "main", o::web("/chat/42?x=1#top"), "plugin:window|minimize", 1},
        Case{"web page greets", "main", o::web(), "greet", 1},
        Case{"web page saves a credential", "main", o::web("/login"), "keychain_save_credential", 1},
        Case{"web page without a path", "main", o::web(""), "set_main_visibility", 1},
        Case{"web page notifies", "main", o::web(), "plugin:notification|notify", 1},
        Case{"dev page", "main", o::dev("/x"), "plugin:window|start_dragging", 1},
        Case{"admin page", "main", o::admin("/admin"), "set_admin_enabled", 1},
        Case{"local page", "main", o::local("/index.html"), "greet", 1},
        Case{"local origin without a path", "main", std::string(o::kLocalOrigin), "greet", 1},
        // Commands the table does not admit.
        Case{"close is not granted", "main", o::web(), "plugin:window|close", 0},
        Case{"open_path is not granted to the web", "main", o::web(), "plugin:opener|open_path", 0},
        Case{"open_path is not granted locally", "main", o::local(), "plugin:opener|open_path", 0},
        Case{"set_title is not granted", "main", o::local(), "plugin:window|set_title", 0},
        Case{"unknown application command", "main", o::web(), "delete_everything", 0},
        Case{"application command in another case", "main", o::web(), "Greet", 0},
        Case{"plugin command in another case", "main", o::web(), "plugin:window|Minimize", 0},
        Case{"unknown plugin", "main", o::local(), "plugin:shell|execute", 0},
        Case{"empty command", "main", o::local(), "", 0},
        // Other windows.
        Case{"splash window greets", "splashscreen", o::local(), "greet", 0},
        Case{"splash window minimizes", "splashscreen", o::local(), "plugin:window|minimize", 0},
        Case{"window label in upper case", "MAIN", o::web(), "greet", 0},
        Case{"window label capitalised", "Main", o::local(), "greet", 0},
        Case{"window label with a suffix", "main2", o::web(), "greet", 0},
        Case{"empty window label", "", o::web(), "greet", 0},
        // Other pages.
        Case{"web host over http", "main", "http://" + std::string(config::build::kWebHost) + "/", "greet", 0},
        Case{"web host on another port", "main", "https://" + o::host_name(config::build::kWebHost) + ":4443/",
             "greet", 0},
        Case{"sub-domain of the web host", "main", "https://evil." + std::string(config::build::kWebHost) + "/",
             "greet", 0},
        Case{"web host as a prefix", "main", "https://" + o::host_name(config::build::kWebHost) + ".evil.com/",
             "greet", 0},
        Case{"other host", "main", "https://evil.example/", "greet", 0},
        Case{"web host as user info", "main", "https://" + std::string(config::build::kWebHost) + "@evil.example/",
             "greet", 0},
        Case{"web host after a backslash", "main", "https://evil.example\\@" + std::string(config::build::kWebHost) + "/",
             "greet", 0},
        Case{"look-alike: app host over http", "main", "http://app.evil.com/", "greet", 0},
        Case{"look-alike: local host with a suffix", "main", "app://localhost.evil.com/splashscreen.html", "greet", 0},
        Case{"look-alike: local host with a letter added", "main", "app://localhostx/", "greet", 0},
        Case{"look-alike: local host in upper case", "main", "app://LOCALHOST/", "greet", 0},
        Case{"local scheme on another port", "main", "app://localhost:8080/", "greet", 0},
        Case{"local host over https", "main", "https://localhost/", "greet", 0},
        Case{"local host with user info", "main", "app://localhost@evil.com/", "greet", 0},
        Case{"page URL that does not parse", "main", "not a url", "greet", 0},
        Case{"empty page URL", "main", "", "greet", 0},
        // The two entries that two permissions name hold their run of grants twice.
        Case{"emit from the web", "main", o::web(), "plugin:event|emit", 2},
        Case{"emit locally", "main", o::local(), "plugin:event|emit", 2},
        Case{"is_maximized from the admin page", "main", o::admin(), "plugin:window|is_maximized", 2},
        Case{"emit from another host", "main", "https://evil.example/", "plugin:event|emit", 0},
        Case{"emit_to has a single run", "main", o::web(), "plugin:event|emit_to", 1}));

// Calls every command of the built table from the local origin in main. The count grants.size() /
// 4 holds only if each command's list has an equal run per context and only the local run matches;
// for example, 8 entries must admit 2. front() then checks that the admitted grants are Local.
TEST_F(AccessCheck, AdmitsEveryCommandOfTheTableForLocalContentInMain) {
  for (const auto& [command, grants] : rules().table.grantsByCommand) {
    const auto verdict = check(command, "main", o::local());
    ASSERT_EQ(verdict.kind, AccessVerdict::Kind::Admit) << command;
    ASSERT_EQ(verdict.grants.size(), grants.size() / 4) << command;
    EXPECT_EQ(verdict.grants.front()->context.kind, GrantContext::Kind::Local);
  }
}

// A page of the dev origin admits emit through two distinct grants, and both must be Remote with
// the dev host's pattern text, so the grants of other origins are not mixed in.
TEST_F(AccessCheck, AdmittedGrantsAreThoseOfTheCallersOrigin) {
  const auto verdict = check("plugin:event|emit", "main", o::dev("/page"));
  ASSERT_EQ(verdict.kind, AccessVerdict::Kind::Admit);
  ASSERT_EQ(verdict.grants.size(), 2u);
  EXPECT_NE(verdict.grants[0], verdict.grants[1]);
  for (const CommandGrant* grant : verdict.grants) {
    EXPECT_EQ(grant->context.kind, GrantContext::Kind::Remote);
    EXPECT_EQ(grant->context.patternText, "https://" + std::string(config::build::kDevHost) + "/*");
  }
}

// The refusal text names the full command, with its plugin prefix and pipe.
TEST_F(AccessCheck, RefusedCommandTextKeepsThePluginPrefix) {
  const auto verdict = check("plugin:window|close", "main", o::web());
  EXPECT_EQ(verdict.text, "Command plugin:window|close not allowed by ACL");
}

// The keys tried are empty, one character off and half length. Each is dropped even though greet
// from the web page in main is admitted with the right key. The text must mention the invoke key
// but contain neither key and no newline.
TEST_F(AccessCheck, WrongInvokeKeyDropsEvenAnAdmittedCall) {
  for (std::string_view key : {std::string_view(), std::string_view("0123456789abcdef0123456789abcdeX"),
                               std::string_view("0123456789abcdef")}) {
    const auto verdict = check("greet", "main", o::web(), key);
    EXPECT_EQ(verdict.kind, AccessVerdict::Kind::Drop);
    EXPECT_TRUE(verdict.grants.empty());
    // The line says what was expected and received, but never shows either key.
    EXPECT_NE(verdict.text.find("invoke key"), std::string::npos);
    EXPECT_EQ(verdict.text.find(kKey), std::string::npos);
    // An empty key would be found at position 0 of any text, so the not-contained check runs only
    // for non-empty keys.
    if (!key.empty()) {
      EXPECT_EQ(verdict.text.find(key), std::string::npos);
    }
    EXPECT_EQ(verdict.text.find('\n'), std::string::npos);
  }
}

// The channel-data command is admitted with no grants from an unlisted window, a foreign host and
// an unparsable URL alike, so the ACL lookup does not apply to it.
TEST_F(AccessCheck, ChannelDataCommandIsNeverRefused) {
  for (const auto& [window, url] : {std::pair{"main", o::web()}, std::pair{"splashscreen", o::local()},
                                    std::pair{"other", std::string("https://evil.example/")},
                                    std::pair{"main", std::string("not a url")}}) {
    const auto verdict = check(kFetchChannelDataCommand, window, url);
    EXPECT_EQ(verdict.kind, AccessVerdict::Kind::Admit) << window << " " << url;
    EXPECT_TRUE(verdict.grants.empty());
  }
  // A wrong key still drops it, so the key check wins even over this command.
  EXPECT_EQ(check(kFetchChannelDataCommand, "main", o::web(), "wrong").kind, AccessVerdict::Kind::Drop);
}

// A small table of our own for the paths the application's rules do not use.
CommandGrantTable fixture_table(bool checks_application_commands) {
  // hide and close are granted to local content in window main, and by_webview is granted only to
  // webviews matching view-*. The caller picks checksApplicationCommands, so both settings can be
  // tested.
  CommandGrantTable table;
  auto main = GlobPattern::compile("main").value();
  auto any_view = GlobPattern::compile("view-*").value();
  // The fields are a Local context with no pattern, window patterns holding main, no webview
  // patterns and no scope id.
  const CommandGrant local{GrantContext{GrantContext::Kind::Local, {}, nullptr}, {main}, {}, std::nullopt};
  table.grantsByCommand["plugin:window|hide"] = {local};
  table.grantsByCommand["plugin:window|close"] = {local};
  table.grantsByCommand["by_webview"] = {
      CommandGrant{GrantContext{GrantContext::Kind::Local, {}, nullptr}, {}, {any_view}, std::nullopt}};
  // The denial mirrors the grant for close, so a call the grant would admit must still be refused.
  table.denialsByCommand["plugin:window|close"] = {local};
  table.checksApplicationCommands = checks_application_commands;
  return table;
}

// hide, which is only granted, is admitted. close, which is granted and denied, gets the same
// refusal line as an ungranted command.
TEST(AccessCheckFixture, DenialRefusesAGrantedCommand) {
  const AccessControl control(fixture_table(true), {"app://localhost"}, "k");
  EXPECT_EQ(control.check({"plugin:window|hide", "k", "main", "main", "app://localhost/"}).kind,
            AccessVerdict::Kind::Admit);
  const auto verdict = control.check({"plugin:window|close", "k", "main", "main", "app://localhost/"});
  EXPECT_EQ(verdict.kind, AccessVerdict::Kind::Refuse);
  EXPECT_EQ(verdict.text, "Command plugin:window|close not allowed by ACL");
}

// The grant lists webview patterns only, so by_webview admits when the webview label matches
// view-*, whatever the window is, and refuses when only the window label matches.
TEST(AccessCheckFixture, WebviewPatternsAdmitBesideWindowPatterns) {
  const AccessControl control(fixture_table(true), {"app://localhost"}, "k");
  EXPECT_EQ(control.check({"by_webview", "k", "main", "view-1", "app://localhost/"}).kind, AccessVerdict::Kind::Admit);
  EXPECT_EQ(control.check({"by_webview", "k", "view-1", "main", "app://localhost/"}).kind, AccessVerdict::Kind::Refuse);
}

// With checksApplicationCommands false, a command without the plugin: prefix is admitted with no
// grants from any window and host. Plugin commands that are missing from the table are still
// refused.
TEST(AccessCheckFixture, ApplicationCommandsAreUncheckedOnlyWhenTheTableSaysSo) {
  const AccessControl unchecked(fixture_table(false), {"app://localhost"}, "k");
  const auto app = unchecked.check({"anything", "k", "other", "other", "https://evil.example/"});
  EXPECT_EQ(app.kind, AccessVerdict::Kind::Admit);
  EXPECT_TRUE(app.grants.empty());
  EXPECT_EQ(unchecked.check({"plugin:anything|x", "k", "main", "main", "app://localhost/"}).kind,
            AccessVerdict::Kind::Refuse);
}

TEST(AccessCheckFixture, LocalOriginsMatchExactlyIncludingThePort) {
  const AccessControl control(fixture_table(true), {"http://localhost:1420", "app://localhost"}, "k");
  EXPECT_EQ(control.check({"plugin:window|hide", "k", "main", "main", "http://localhost:1420/x"}).kind,
            AccessVerdict::Kind::Admit);
  for (const char* url : {"http://localhost/", "http://localhost:1421/", "https://localhost:1420/",
                          "http://localhost.evil.com:1420/"}) {
    EXPECT_EQ(control.check({"plugin:window|hide", "k", "main", "main", url}).kind, AccessVerdict::Kind::Refuse)
        << url;
  }
}

}  // namespace
}  // namespace corvanta::fw
