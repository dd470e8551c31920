#include "corvanta/framework/url_pattern.h"

#include <gtest/gtest.h>

namespace corvanta::fw {
namespace {

TEST(UrlPattern, CompletesARemoteOriginPattern) {
  auto pattern = UrlPattern::compile("https://App.Velmo.Example/*");
  ASSERT_TRUE(pattern) << pattern.error().message;
  const auto& p = pattern.value();
  EXPECT_EQ(p.component(UrlPattern::Protocol), "https");
  EXPECT_EQ(p.component(UrlPattern::Username), "*");
  EXPECT_EQ(p.component(UrlPattern::Password), "*");
  EXPECT_EQ(p.component(UrlPattern::Hostname), "app.velmo.example");
  EXPECT_EQ(p.component(UrlPattern::Port), "");
  EXPECT_EQ(p.component(UrlPattern::Pathname), "/*");
  EXPECT_EQ(p.component(UrlPattern::Search), "*");
  EXPECT_EQ(p.component(UrlPattern::Hash), "*");

  auto bare = UrlPattern::compile("https://app.velmo.example");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare.value().component(UrlPattern::Pathname), "*");
}

struct Case {
  const char* pattern;
  const char* url;
  bool matches;
};

class UrlPatternTest : public testing::TestWithParam<Case> {};

TEST_P(UrlPatternTest, Matches) {
  auto pattern = UrlPattern::compile(GetParam().pattern);
  ASSERT_TRUE(pattern) << pattern.error().message;
  auto url = Url::parse(GetParam().url);
  ASSERT_TRUE(url) << url.error().message;
  EXPECT_EQ(pattern.value().test(url.value()), GetParam().matches) << GetParam().pattern << " vs " << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Table, UrlPatternTest,
    testing::Values(
        // Any path, query and fragment of the origin, on the default port only.
        Case{"https://app.velmo.example/*", "https://app.velmo.example/?platform=tauri-app", true},
        Case{"https://app.velmo.example/*", "https://app.velmo.example/a/b?c=d#e", true},
        Case{"https://app.velmo.example/*", "https://app.velmo.example", true},
        Case{"https://app.velmo.example/*", "https://APP.velmo.example:443/x", true},
        Case{"https://app.velmo.example/*", "https://user:pw@app.velmo.example/", true},
        Case{"https://app.velmo.example/*", "http://app.velmo.example/", false},
        Case{"https://app.velmo.example/*", "https://app.velmo.example:8443/", false},
        Case{"https://app.velmo.example/*", "https://evil.app.velmo.example/", false},
        Case{"https://app.velmo.example/*", "https://app.velmo.example.evil.com/", false},
        Case{"https://app.velmo.example/*", "https://dev.velmo.example/", false},
        Case{"https://app.velmo.example/*", "app://app.velmo.example/", false},
        // A port in the pattern admits exactly that port; the default port spelled out is no port.
        Case{"https://app.localhost:8443/*", "https://app.localhost:8443/x", true},
        Case{"https://app.localhost:8443/*", "https://app.localhost/x", false},
        Case{"https://app.localhost:443/*", "https://app.localhost/x", true},
        // No path, "/" and an empty query or hash are completed to "*".
        Case{"https://a.example", "https://a.example/deep/path?q#h", true},
        Case{"https://a.example/", "https://a.example/deep", true},
        Case{"https://a.example/?#", "https://a.example/x?y#z", true},
        // Named parts of the path are kept.
        Case{"https://a.example/docs/*", "https://a.example/docs/intro", true},
        Case{"https://a.example/docs/*", "https://a.example/blog/intro", false},
        Case{"https://a.example/docs", "https://a.example/docs/", false},
        Case{"https://a.example/:section/index", "https://a.example/docs/index", true},
        Case{"https://a.example/:section/index", "https://a.example/a/b/index", false},
        Case{"https://a.example/x?lang=en", "https://a.example/x?lang=en", true},
        Case{"https://a.example/x?lang=en", "https://a.example/x?lang=de", false},
        Case{"https://a.example/x?lang=en", "https://a.example/x", false},
        Case{"https://a.example/*#top", "https://a.example/x#top", true},
        Case{"https://a.example/a b", "https://a.example/a%20b", true},
        // Wildcards in the host.
        Case{"https://*.velmo.example/*", "https://app.velmo.example/", true},
        Case{"https://*.velmo.example/*", "https://velmo.example/", false},
        Case{"https://:sub.velmo.example/*", "https://a.b.velmo.example/", false},
        Case{"*://a.example/*", "http://a.example/", true},
        Case{"app://localhost/*", "app://localhost/splashscreen.html", true},
        Case{"app://localhost/*", "app://localhost:1/splashscreen.html", false},
        // Protocol, hostname and port are canonicalised as the URL parser canonicalises the URL.
        Case{"HTTPS://A.Example:0443/*", "https://a.example/x", true},
        Case{"https://%61.example/*", "https://a.example/", true},
        Case{"https://127.1/*", "https://127.0.0.1/", true},
        Case{"https://0x7f.0.0.1:8443/*", "https://127.0.0.1:8443/x", true},
        Case{"https://[0:0::1]/*", "https://[::1]/", true},
        Case{"https://xn--ls8h.example/*", "https://XN--LS8H.example/", true},
        Case{"app://LocalHost/*", "app://localhost/", false}));

class UrlPatternRejects : public testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(UrlPatternRejects, WithReason) {
  auto pattern = UrlPattern::compile(GetParam().first);
  ASSERT_FALSE(pattern);
  EXPECT_EQ(pattern.error().message, std::string("invalid URL pattern '") + GetParam().first + "': " + GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Table, UrlPatternRejects,
                         testing::Values(std::pair{"/path/*", "a pattern needs a scheme"},
                                         std::pair{"app.velmo.example/*", "a pattern needs a scheme"},
                                         std::pair{"", "a pattern needs a scheme"},
                                         std::pair{"https://a.example:8x/*", "invalid port"},
                                         std::pair{"https://a.example/(\\d+)", "unsupported syntax '('"},
                                         std::pair{"https://a.example/{x}", "unsupported syntax '{'"},
                                         std::pair{"https://a.example/*+", "unsupported syntax '+'"},
                                         std::pair{"https://a.example/*?", "unsupported modifier '?'"},
                                         std::pair{"https://a.example/\\", "trailing backslash"},
                                         std::pair{"ht tps://dev.velmo.example/*", "invalid scheme"},
                                         std::pair{"1https://dev.velmo.example/*", "invalid scheme"},
                                         std::pair{"http*s_://a.example/*", "invalid scheme"},
                                         std::pair{"https://dev velmo.example/*", "forbidden character in host"},
                                         std::pair{"https://dev<x>.velmo.example/*", "forbidden character in host"},
                                         std::pair{"https://*.vel%20mo.example/*", "forbidden character in host"},
                                         std::pair{"https://d\xC3\xA9v.velmo.example/*",
                                                   "non-ASCII host names are not supported"},
                                         std::pair{"https://xn--.velmo.example/*", "invalid punycode label in host"},
                                         std::pair{"https://1.2.3.256/*", "invalid IPv4 address"},
                                         std::pair{"app://a|b/*", "forbidden character in host"},
                                         std::pair{"https://dev.velmo.example:99999/*", "port out of range"},
                                         std::pair{"https://dev.velmo.example:8*x/*", "invalid port"}));

}  // namespace
}  // namespace corvanta::fw
