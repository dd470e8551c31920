#include "corvanta/framework/glob_pattern.h"

#include <gtest/gtest.h>

namespace corvanta::fw {
namespace {

struct Case {
  const char* pattern;
  const char* text;
  bool matches;
};

class GlobMatches : public testing::TestWithParam<Case> {};

TEST_P(GlobMatches, WholeText) {
  auto glob = GlobPattern::compile(GetParam().pattern);
  ASSERT_TRUE(glob) << glob.error().message;
  EXPECT_EQ(glob.value().matches(GetParam().text), GetParam().matches)
      << GetParam().pattern << " vs " << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, GlobMatches,
                         testing::Values(Case{"main", "main", true}, Case{"main", "Main", false},
                                         Case{"main", "MAIN", false}, Case{"main", "main2", false},
                                         Case{"main", "mai", false}, Case{"main", "", false},
                                         Case{"main", "xmain", false}, Case{"*", "", true},
                                         Case{"*", "a/b/c", true}, Case{"a*c", "a/b/c", true},
                                         Case{"*", ".hidden", true}, Case{"?main", ".main", true},
                                         Case{"win-?", "win-1", true}, Case{"win-?", "win-12", false},
                                         Case{"[ab]x", "bx", true}, Case{"[!ab]x", "bx", false},
                                         Case{"[[:digit:]]", "7", true}, Case{"\\*", "*", true},
                                         Case{"\\*", "x", false}, Case{"[]]", "]", true},
                                         Case{"Main*", "main-window", false}));

class GlobRejects : public testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(GlobRejects, MalformedPattern) {
  auto glob = GlobPattern::compile(GetParam().first);
  ASSERT_FALSE(glob);
  EXPECT_EQ(glob.error().message, std::string("invalid glob pattern '") + GetParam().first + "': " + GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Table, GlobRejects,
                         testing::Values(std::pair{"[main", "unterminated bracket expression"},
                                         std::pair{"ma[]in", "unterminated bracket expression"},
                                         std::pair{"[[:digit:]", "unterminated bracket expression"},
                                         std::pair{"[[:nope:]]", "unknown character class"},
                                         std::pair{"main\\", "trailing backslash"}));

}  // namespace
}  // namespace corvanta::fw
