#include "corvanta/framework/semver.h"

#include <gtest/gtest.h>

namespace corvanta::fw {
namespace {

TEST(SemVer, ParsesTheApplicationVersion) {
  auto version = SemVer::parse("0.2.0");
  ASSERT_TRUE(version);
  EXPECT_EQ(version.value(), (SemVer{0, 2, 0, {}, {}}));
  EXPECT_EQ(version.value().to_string(), "0.2.0");
}

class SemVerRoundTrip : public testing::TestWithParam<const char*> {};

TEST_P(SemVerRoundTrip, PrintsBackTheSameText) {
  auto version = SemVer::parse(GetParam());
  ASSERT_TRUE(version) << version.error().message;
  EXPECT_EQ(version.value().to_string(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Table, SemVerRoundTrip,
                         testing::Values("0.0.0", "1.2.3", "18446744073709551615.0.0", "1.0.0-alpha",
                                         "1.0.0-alpha.1", "1.0.0-0.3.7", "1.0.0-x.7.z.92", "1.0.0-x-y-z.--",
                                         "1.0.0-alpha+001", "1.0.0+20130313144700", "1.0.0-beta+exp.sha.5114f85",
                                         "1.0.0+21AF26D3----117B344092BD", "1.0.0-0A.is.legal"));

TEST(SemVer, SplitsIdentifiers) {
  auto version = SemVer::parse("1.0.0-rc.1+build.007");
  ASSERT_TRUE(version);
  EXPECT_EQ(version.value().preRelease, (std::vector<std::string>{"rc", "1"}));
  EXPECT_EQ(version.value().buildMetadata, (std::vector<std::string>{"build", "007"}));
}

struct Rejected {
  const char* text;
  const char* reason;
};

class SemVerRejects : public testing::TestWithParam<Rejected> {};

TEST_P(SemVerRejects, WithReason) {
  auto version = SemVer::parse(GetParam().text);
  ASSERT_FALSE(version) << version.value().to_string();
  EXPECT_EQ(version.error().message,
            std::string("invalid semantic version '") + GetParam().text + "': " + GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SemVerRejects,
    testing::Values(Rejected{"", "expected MAJOR.MINOR.PATCH"}, Rejected{"0.2", "expected MAJOR.MINOR.PATCH"},
                    Rejected{"0.2.0.1", "expected MAJOR.MINOR.PATCH"}, Rejected{"v0.2.0", "major version is not a number"},
                    Rejected{"01.2.0", "major version has a leading zero"},
                    Rejected{"0.02.0", "minor version has a leading zero"},
                    Rejected{"0.2.00", "patch version has a leading zero"},
                    Rejected{"0.2.x", "patch version is not a number"},
                    Rejected{"0..0", "minor version is not a number"},
                    Rejected{"18446744073709551616.0.0", "major version is too large"},
                    Rejected{"1.0.0-", "pre-release has an empty identifier"},
                    Rejected{"1.0.0-a..b", "pre-release has an empty identifier"},
                    Rejected{"1.0.0-01", "pre-release identifier has a leading zero"},
                    Rejected{"1.0.0-a_b", "pre-release has an invalid character"},
                    Rejected{"1.0.0+", "build metadata has an empty identifier"},
                    Rejected{"1.0.0+a+b", "build metadata has an invalid character"},
                    Rejected{" 0.2.0", "major version is not a number"}));

}  // namespace
}  // namespace corvanta::fw
