#include <gtest/gtest.h>

#include "corvanta/config/access_rules.h"
#include "corvanta/framework/access.h"

namespace corvanta::fw {
namespace {

struct Case {
  const char* url;
  std::optional<std::string_view> with;
  bool opened;
};

class OpenUrlScope : public testing::TestWithParam<Case> {
 protected:
  static const CommandGrantTable& table() {
    static const CommandGrantTable built = config::build_access_rules(config::built_in_texts()).value().table;
    return built;
  }
};

TEST_P(OpenUrlScope, OpensOnlyWebMailAndPhoneLinksWithoutAProgram) {
  const AccessControl control(table(), {"app://localhost"}, "k");
  const auto& c = GetParam();
  const auto status = control.check_open_url(c.url, c.with);
  if (c.opened) {
    EXPECT_TRUE(status) << status.error().message;
  } else {
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message,
              std::string("Not allowed to open url ") + c.url + (c.with ? " with " + std::string(*c.with) : ""));
  }
}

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

TEST(OpenUrlScopeRules, DenyWinsAndAMalformedDenyRefusesEverything) {
  CommandGrantTable table;
  table.scopesByPlugin["opener"].allow = {nlohmann::json{{"url", "https://*"}}};
  table.scopesByPlugin["opener"].deny = {nlohmann::json{{"url", "https://bad.example/*"}}};
  const AccessControl control(table, {}, "k");
  EXPECT_TRUE(control.check_open_url("https://good.example/", std::nullopt));
  EXPECT_FALSE(control.check_open_url("https://bad.example/x", std::nullopt));

  table.scopesByPlugin["opener"].deny = {nlohmann::json{{"url", "[unterminated"}}};
  const AccessControl strict(table, {}, "k");
  EXPECT_FALSE(strict.check_open_url("https://good.example/", std::nullopt));
}

TEST(OpenUrlScopeRules, AValueNamingAProgramAdmitsOnlyThatProgram) {
  CommandGrantTable table;
  table.scopesByPlugin["opener"].allow = {nlohmann::json{{"url", "https://*"}, {"app", "firefox"}}};
  const AccessControl control(table, {}, "k");
  EXPECT_TRUE(control.check_open_url("https://a.example/", "firefox"));
  EXPECT_FALSE(control.check_open_url("https://a.example/", "chromium"));
  EXPECT_FALSE(control.check_open_url("https://a.example/", std::nullopt));
}

}  // namespace
}  // namespace corvanta::fw
