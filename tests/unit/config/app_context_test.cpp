/*
 * Checks the application context assembled from the built-in texts: package info, the default
 * window icon, the page API scripts, embedded assets and access rules. A parameterized table shows
 * that a defect in any one text fails the whole build with exactly the message that text's own
 * parser gives. The static_asserts require the context to be move-only with a non-throwing move,
 * and the shared instance is built once by moving the value out of the build result.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "corvanta/config/app_context.h"
#include "corvanta/page_api.h"

namespace corvanta::config {
namespace {

static_assert(!std::is_copy_constructible_v<AppContext>);
static_assert(std::is_nothrow_move_constructible_v<AppContext>);

const AppContext& context() {
  static const AppContext built = [] {
    auto result = build_app_context();
    EXPECT_TRUE(result) << result.error().message;
    return std::move(result).value();
  }();
  return built;
}

TEST(AppContext, PackageInfo) {
  const auto& info = context().packageInfo;
  EXPECT_EQ(info.name, "Corvanta");
  // The version must equal the structured value and print back both as the literal and as the
  // configuration's own version text, so the two sources cannot disagree.
  EXPECT_EQ(info.version, (fw::SemVer{0, 2, 0, {}, {}}));
  EXPECT_EQ(info.version.to_string(), "0.2.0");
  EXPECT_EQ(info.version.to_string(), context().config.version);
  EXPECT_EQ(info.authors, "you");
  EXPECT_EQ(info.description.size(), 11u);
  EXPECT_EQ(info.unitName, "Corvanta");
}

TEST(AppContext, Icons) {
  ASSERT_TRUE(context().defaultWindowIcon);
  const auto& icon = *context().defaultWindowIcon;
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  // 32 × 32 pixels at 4 RGBA bytes each gives 4096 bytes.
  EXPECT_EQ(icon.rgba.size(), 4096u);
  EXPECT_FALSE(context().trayIcon);
  EXPECT_FALSE(context().appIcon);
}

TEST(AppContext, PageApiScriptsInOrderReferringToConstantData) {
  ASSERT_TRUE(context().globalPageApiScripts);
  const auto& scripts = *context().globalPageApiScripts;
  ASSERT_EQ(scripts.size(), 3u);
  // Comparing data() pointers rather than contents checks that each script views the framework's
  // constant text instead of a copy. It also fixes the order as framework, then notification, then
  // opener.
  EXPECT_EQ(scripts[0].data(), fw::page_api::framework_page_api.data());
  EXPECT_EQ(scripts[1].data(), fw::page_api::notification_page_api.data());
  EXPECT_EQ(scripts[2].data(), fw::page_api::opener_page_api.data());
}

TEST(AppContext, AssetsServeTheSplashPage) {
  ASSERT_TRUE(context().assets);
  // Asset lookup uses the leading-slash path, the same form the perfect-hash key sets use.
  const auto page = context().assets->find_asset("/splashscreen.html");
  ASSERT_TRUE(page);
  const std::string text(page->begin(), page->end());
  EXPECT_TRUE(text.starts_with("<!DOCTYPE html>")) << text.substr(0, 40);
}

TEST(AppContext, AccessRulesKeepTheFrameworksDefinitions) {
  const auto& rules = context().accessRules;
  // 118 is the number of admitted commands that the grant table test lists one by one.
  EXPECT_EQ(rules.table.grantsByCommand.size(), 118u);
  const auto has_set = [&](std::string_view id) {
    return std::any_of(rules.permissionSets.begin(), rules.permissionSets.end(),
                       [&](const fw::PermissionSet& s) { return s.identifier == id; });
  };
  EXPECT_TRUE(has_set("core:default"));
  EXPECT_TRUE(has_set("notification:default"));
  EXPECT_TRUE(has_set("opener:default"));
}

// Each defective built-in text ends the construction with its parser's own text.
struct Defect {
  const char* what;
  // Damages one field of a fresh copy of the built-in texts.
  void (*spoil)(BuiltInTexts&);
  // Parses the damaged field directly, giving the message that the context build is required to
  // pass on unchanged.
  fw::Error (*parser_error)(const BuiltInTexts&);
};

// Lets gtest print a parameter by its description in failure output.
std::ostream& operator<<(std::ostream& out, const Defect& d) { return out << d.what; }

class DefectiveText : public testing::TestWithParam<Defect> {};

TEST_P(DefectiveText, FailsWithTheParsersText) {
  auto texts = built_in_texts();
  GetParam().spoil(texts);
  // The damaged texts are passed in explicitly, unlike the no-argument build_app_context used by
  // the shared context.
  const auto result = build_app_context_from(texts);
  ASSERT_FALSE(result);
  // parser_error runs on the already damaged texts, so both sides parse the same bad input.
  EXPECT_EQ(result.error().message, GetParam().parser_error(texts).message);
  EXPECT_FALSE(result.error().message.empty());
}

// The rows cover a space in a host, a port above 65535, a zero-padded version part (not allowed by
// semantic versioning), an unclosed bracket in a glob, a pattern without a scheme, and a space or
// forbidden character in a pattern's host or scheme.
INSTANTIATE_TEST_SUITE_P(
    Table, DefectiveText,
    testing::Values(
        Defect{"main window URL", [](BuiltInTexts& t) { t.mainWindowUrl = "https://app velmo.example/"; },
               [](const BuiltInTexts& t) { return fw::Url::parse(t.mainWindowUrl).error(); }},
        Defect{"development server URL", [](BuiltInTexts& t) { t.devUrl = "http://localhost:99999/"; },
               [](const BuiltInTexts& t) { return fw::Url::parse(t.devUrl).error(); }},
        Defect{"version", [](BuiltInTexts& t) { t.version = "0.02.0"; },
               [](const BuiltInTexts& t) { return fw::SemVer::parse(t.version).error(); }},
        Defect{"window pattern", [](BuiltInTexts& t) { t.windowPattern = "[main"; },
               [](const BuiltInTexts& t) { return fw::GlobPattern::compile(t.windowPattern).error(); }},
        Defect{"remote URL pattern", [](BuiltInTexts& t) { t.remoteUrlPatterns[2] = "admin.velmo.example/*"; },
               [](const BuiltInTexts& t) { return fw::UrlPattern::compile(t.remoteUrlPatterns[2]).error(); }},
        Defect{"space in a pattern's host", [](BuiltInTexts& t) { t.remoteUrlPatterns[1] = "https://dev velmo.example/*"; },
               [](const BuiltInTexts& t) { return fw::UrlPattern::compile(t.remoteUrlPatterns[1]).error(); }},
        Defect{"forbidden code point in a pattern's host",
               [](BuiltInTexts& t) { t.remoteUrlPatterns[1] = "https://dev<x>.velmo.example/*"; },
               [](const BuiltInTexts& t) { return fw::UrlPattern::compile(t.remoteUrlPatterns[1]).error(); }},
        Defect{"space in a pattern's scheme", [](BuiltInTexts& t) { t.remoteUrlPatterns[0] = "ht tps://dev.velmo.example/*"; },
               [](const BuiltInTexts& t) { return fw::UrlPattern::compile(t.remoteUrlPatterns[0]).error(); }},
        Defect{"pattern port out of range",
               [](BuiltInTexts& t) { t.remoteUrlPatterns[2] = "https://dev.velmo.example:99999/*"; },
               [](const BuiltInTexts& t) { return fw::UrlPattern::compile(t.remoteUrlPatterns[2]).error(); }}));

}  // namespace
}  // namespace corvanta::config
