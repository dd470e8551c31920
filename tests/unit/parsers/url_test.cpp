#include "corvanta/framework/url.h"

#include <gtest/gtest.h>

namespace corvanta::fw {
namespace {

struct Accepted {
  const char* input;
  const char* href;
  const char* host;
  const char* port;  // as URL patterns see it
  const char* path;
};

class UrlAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(UrlAccepts, SerialisesCanonically) {
  const auto& c = GetParam();
  auto url = Url::parse(c.input);
  ASSERT_TRUE(url) << url.error().message;
  EXPECT_EQ(url.value().serialize(), c.href);
  EXPECT_EQ(url.value().host(), c.host);
  EXPECT_EQ(url.value().port_text(), c.port);
  EXPECT_EQ(url.value().path(), c.path);
  // The serialisation parses back to itself.
  auto again = Url::parse(url.value().serialize());
  ASSERT_TRUE(again);
  EXPECT_EQ(again.value().serialize(), c.href);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UrlAccepts,
    testing::Values(
        Accepted{"https://app.velmo.example/?platform=tauri-app", "https://app.velmo.example/?platform=tauri-app",
                 "app.velmo.example", "", "/"},
        Accepted{"HTTPS://App.Velmo.EXAMPLE", "https://app.velmo.example/", "app.velmo.example", "", "/"},
        Accepted{"https://a.example:443/x", "https://a.example/x", "a.example", "", "/x"},
        Accepted{"http://a.example:80/", "http://a.example/", "a.example", "", "/"},
        Accepted{"http://a.example:443/", "http://a.example:443/", "a.example", "443", "/"},
        Accepted{"https://app.localhost:8443/", "https://app.localhost:8443/", "app.localhost", "8443", "/"},
        Accepted{"http://localhost:1420/", "http://localhost:1420/", "localhost", "1420", "/"},
        Accepted{"http://a.example:/", "http://a.example/", "a.example", "", "/"},
        Accepted{"http://a.example:0080/", "http://a.example/", "a.example", "", "/"},
        Accepted{"http://a.example:08080/", "http://a.example:8080/", "a.example", "8080", "/"},
        Accepted{"https://%41pp.example/", "https://app.example/", "app.example", "", "/"},
        Accepted{"https://a.example/a//..", "https://a.example/a/", "a.example", "", "/a/"},
        Accepted{"http://127.0.0.1:1420/", "http://127.0.0.1:1420/", "127.0.0.1", "1420", "/"},
        Accepted{"http://0x7f.1/", "http://127.0.0.1/", "127.0.0.1", "", "/"},
        Accepted{"http://2130706433/", "http://127.0.0.1/", "127.0.0.1", "", "/"},
        Accepted{"http://[0:0:0:0:0:0:0:1]:8080/", "http://[::1]:8080/", "[::1]", "8080", "/"},
        Accepted{"http://[2001:DB8:0:0:1:0:0:1]/", "http://[2001:db8::1:0:0:1]/", "[2001:db8::1:0:0:1]", "", "/"},
        Accepted{"https://a.example/a/./b/../c", "https://a.example/a/c", "a.example", "", "/a/c"},
        Accepted{"https://a.example/a/%2e%2E/c/.", "https://a.example/c/", "a.example", "", "/c/"},
        Accepted{"https://a.example/a/..", "https://a.example/", "a.example", "", "/"},
        Accepted{"https://a.example\\a\\b", "https://a.example/a/b", "a.example", "", "/a/b"},
        Accepted{"https:a.example/x", "https://a.example/x", "a.example", "", "/x"},
        Accepted{"https://a.example/a b?q=\"x\" y#f g", "https://a.example/a%20b?q=%22x%22%20y#f%20g", "a.example", "",
                 "/a%20b"},
        Accepted{"https://a.example/\xC3\xA9", "https://a.example/%C3%A9", "a.example", "", "/%C3%A9"},
        Accepted{"https://a.example/?", "https://a.example/?", "a.example", "", "/"},
        Accepted{"https://a.example/#", "https://a.example/#", "a.example", "", "/"},
        Accepted{"  https://a.exa\tmple/\n ", "https://a.example/", "a.example", "", "/"},
        Accepted{"https://user:pa ss@a.example/", "https://user:pa%20ss@a.example/", "a.example", "", "/"},
        Accepted{"app://localhost/splashscreen.html", "app://localhost/splashscreen.html", "localhost", "",
                 "/splashscreen.html"},
        Accepted{"app://localhost", "app://localhost", "localhost", "", ""},
        Accepted{"app://LocalHost:80/x", "app://LocalHost:80/x", "LocalHost", "80", "/x"},
        Accepted{"mailto:someone@velmo.example", "mailto:someone@velmo.example", "", "", "someone@velmo.example"},
        Accepted{"app://", "app://", "", "", ""},
        Accepted{"app://@localhost/", "app://localhost/", "localhost", "", "/"},
        Accepted{"https://XN--LS8H.example/", "https://xn--ls8h.example/", "xn--ls8h.example", "", "/"},
        Accepted{"https://a.xn--bcher-kva.example/", "https://a.xn--bcher-kva.example/", "a.xn--bcher-kva.example",
                 "", "/"}));

struct Rejected {
  const char* input;
  const char* reason;
};

class UrlRejects : public testing::TestWithParam<Rejected> {};

TEST_P(UrlRejects, WithReason) {
  const auto& c = GetParam();
  auto url = Url::parse(c.input);
  ASSERT_FALSE(url) << url.value().serialize();
  EXPECT_EQ(url.error().message, std::string("invalid URL '") + c.input + "': " + c.reason);
}

INSTANTIATE_TEST_SUITE_P(Table, UrlRejects,
                         testing::Values(Rejected{"", "not an absolute URL (no scheme)"},
                                         Rejected{"/relative/path", "not an absolute URL (no scheme)"},
                                         Rejected{"splashscreen.html", "not an absolute URL (no scheme)"},
                                         Rejected{"1http://a.example/", "not an absolute URL (no scheme)"},
                                         Rejected{"https://", "empty host"},
                                         Rejected{"https://?q", "empty host"},
                                         Rejected{"https://a.example:65536/", "port out of range"},
                                         Rejected{"https://a.example:8x/", "invalid port"},
                                         Rejected{"https://a b.example/", "forbidden character in host"},
                                         Rejected{"https://a%25b.example/", "forbidden character in host"},
                                         Rejected{"https://\xC3\xA9.example/", "non-ASCII host names are not supported"},
                                         Rejected{"https://1.2.3.256/", "invalid IPv4 address"},
                                         Rejected{"https://1.2.3.4.5/", "invalid IPv4 address"},
                                         Rejected{"https://a.09/", "invalid IPv4 address"},
                                         Rejected{"https://[::1/", "unterminated IPv6 address"},
                                         Rejected{"https://[::g]/", "invalid IPv6 address"},
                                         Rejected{"app://a<b/", "forbidden character in host"},
                                         Rejected{"app://:80/", "port without a host"},
                                         Rejected{"app://:", "port without a host"},
                                         Rejected{"app://@:", "port without a host"},
                                         Rejected{"foo://:?x", "port without a host"},
                                         Rejected{"app://@", "credentials without a host"},
                                         Rejected{"app://user:pw@/x", "credentials without a host"},
                                         Rejected{"https://xn--/", "invalid punycode label in host"},
                                         Rejected{"https://a.xn--0.example/", "invalid punycode label in host"},
                                         Rejected{"https://xn--a.example/", "invalid punycode label in host"},
                                         Rejected{"https://xn--abc-/", "invalid punycode label in host"},
                                         Rejected{"file:///etc/passwd", "file URLs are not supported"}));

TEST(Url, OriginIsSchemeHostAndNonDefaultPort) {
  auto url = Url::parse("https://App.Velmo.Example:443/a?b#c");
  ASSERT_TRUE(url);
  EXPECT_EQ(url.value().origin(), (Origin{"https", "app.velmo.example", std::nullopt}));
  EXPECT_EQ(url.value().origin().serialize(), "https://app.velmo.example");

  auto local = Url::parse("app://localhost:8080/index.html");
  ASSERT_TRUE(local);
  EXPECT_EQ(local.value().origin().serialize(), "app://localhost:8080");
}

TEST(Url, ComponentsAreViewsOfTheSerialisation) {
  auto url = Url::parse("HTTPS://User:Pw@App.Example:8443/a/b?c=d#e");
  ASSERT_TRUE(url);
  const auto& u = url.value();
  EXPECT_EQ(u.serialize(), "https://User:Pw@app.example:8443/a/b?c=d#e");
  EXPECT_EQ(u.scheme(), "https");
  EXPECT_EQ(u.username(), "User");
  EXPECT_EQ(u.password(), "Pw");
  EXPECT_EQ(u.host(), "app.example");
  EXPECT_EQ(u.port(), 8443);
  EXPECT_EQ(u.path(), "/a/b");
  EXPECT_EQ(u.query(), "c=d");
  EXPECT_EQ(u.fragment(), "e");
}

TEST(Url, KeepsQueryAndFragmentPresenceApart) {
  auto none = Url::parse("https://a.example/");
  auto empty = Url::parse("https://a.example/?#");
  ASSERT_TRUE(none && empty);
  EXPECT_FALSE(none.value().query().has_value());
  EXPECT_FALSE(none.value().fragment().has_value());
  EXPECT_EQ(empty.value().query(), "");
  EXPECT_EQ(empty.value().fragment(), "");
  EXPECT_NE(none.value(), empty.value());
}

}  // namespace
}  // namespace corvanta::fw
