// Which page address the access check sees while navigations come and go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gtk_page_origin.h"

namespace corvanta::linux_platform {
namespace {

TEST(SameOrigin, ComparesSchemeHostAndPort) {
  struct Case {
    std::string a, b;
    bool same;
  };
  const std::vector<Case> cases = {
      {"https://app.example/", "https://app.example/chat?x=1#y", true},
      {"https://app.example/", "HTTPS://app.example/other", true},
      {"app://localhost/splashscreen.html", "app://localhost/x", true},
      {"https://app.example/", "http://app.example/", false},
      {"https://app.example/", "https://app.example:8443/", false},
      {"https://app.example/", "https://evil.example/", false},
      {"https://app.example/", "https://app.example.evil.example/", false},
      {"about:blank", "about:blank", false},
      {"", "https://app.example/", false},
      {"not a uri", "not a uri", false},
  };
  for (const auto& c : cases) EXPECT_EQ(same_origin(c.a, c.b), c.same) << c.a << " | " << c.b;
}

TEST(CommittedPage, FollowsCommitsAndSameOriginChangesOnly) {
  CommittedPage page;
  EXPECT_EQ(page.uri(), "");
  page.uri_changed("https://app.example/");  // a navigation that has not committed yet
  EXPECT_EQ(page.uri(), "");
  page.committed("https://evil.example/");
  page.uri_changed("https://app.example/");  // the evil page starts leaving; it still runs
  EXPECT_EQ(page.uri(), "https://evil.example/");
  page.committed("https://app.example/");
  page.uri_changed("https://app.example/chat/42");  // a history push
  EXPECT_EQ(page.uri(), "https://app.example/chat/42");
}

}  // namespace
}  // namespace corvanta::linux_platform
