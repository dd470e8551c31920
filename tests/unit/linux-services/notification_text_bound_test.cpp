// The bound on a notification's texts: whole up to the limit, else cut at a character boundary.
#include <gtest/gtest.h>

#include <string>

#include "notification_text_bound.h"

namespace corvanta::linux_platform {
namespace {

// Joins `times` copies of `piece`; zero copies give the empty string.
std::string repeated(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// One table row: `name` becomes the test's suffix, `text` is the input and `bounded` the expected
// output.
struct BoundCase {
  const char* name;
  std::string text;
  std::string bounded;
};

// Lets gtest print a case by its name alone instead of dumping its long texts.
void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.name; }

class NotificationTextBound : public testing::TestWithParam<BoundCase> {};

TEST_P(NotificationTextBound, KeepsWholeCharactersUpToTheLimit) {
  // Compared with == inside EXPECT_TRUE, so a failure prints the expression and not the long
  // strings.
  EXPECT_TRUE(bounded_notification_text(GetParam().text) == GetParam().bounded);
}

// The limit counts characters, not bytes. With an even limit of 10, MixedOver keeps "a", four é😀
// pairs and one é, which is 10 characters, then the ellipsis.
const std::size_t kLimit = kNotificationTextLimit;
const std::string kEllipsis = "\u2026";

INSTANTIATE_TEST_SUITE_P(
    Table, NotificationTextBound,
    testing::Values(BoundCase{"Empty", "", ""}, BoundCase{"Short", "hi \u263a", "hi \u263a"},
                    BoundCase{"AsciiAtTheLimit", repeated("a", kLimit), repeated("a", kLimit)},
                    BoundCase{"AsciiOver", repeated("a", kLimit + 1), repeated("a", kLimit) + kEllipsis},
                    BoundCase{"TwoByteAtTheLimit", repeated("\u00e9", kLimit), repeated("\u00e9", kLimit)},
                    BoundCase{"MixedOver", "a" + repeated("\u00e9\U0001F600", kLimit),
                              "a" + repeated("\u00e9\U0001F600", kLimit / 2 - 1) + "\u00e9" + kEllipsis}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanta::linux_platform
