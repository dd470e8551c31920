#include <gtest/gtest.h>

#include "services/credentials/email_normalization.h"

namespace corvanta::services {
namespace {

struct NormalizationCase {
  const char* email;
  const char* normalized;
};

class EmailNormalization : public testing::TestWithParam<NormalizationCase> {};

TEST_P(EmailNormalization, TrimsWhiteSpaceAndLowerCases) {
  EXPECT_EQ(normalize_email(GetParam().email), GetParam().normalized);
}

TEST_P(EmailNormalization, IsIdempotent) {
  const std::string once = normalize_email(GetParam().email);
  EXPECT_EQ(normalize_email(once), once);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EmailNormalization,
    testing::Values(
        NormalizationCase{"  Alice@Example.COM  ", "alice@example.com"},
        NormalizationCase{"\t\n\v\f\r bob@x.org \r\n", "bob@x.org"},
        // No-break space, ideographic space, next line, ogham space mark, narrow no-break space.
        NormalizationCase{"\u00a0\u3000Carol@X.org\u0085\u1680\u202f", "carol@x.org"},
        NormalizationCase{"\u2000\u200a\u2028\u2029\u205fd@x\u2028", "d@x"},
        // Blanks inside stay; the zero-width space is not White_Space and stays too.
        NormalizationCase{" A B@x ", "a b@x"}, NormalizationCase{"\u200bE@x", "\u200be@x"},
        NormalizationCase{"", ""}, NormalizationCase{" \t\u00a0\u3000 ", ""},
        // Capital sigma: final form at the end of a word, ordinary form elsewhere.
        NormalizationCase{"\u03a3\u0391\u03a3@X.GR", "\u03c3\u03b1\u03c2@x.gr"},
        NormalizationCase{"\u039f\u0394\u039f\u03a3", "\u03bf\u03b4\u03bf\u03c2"},
        NormalizationCase{"\u03a3", "\u03c3"},
        // Capital I with dot above lower-cases to two characters; no Turkish dotless i for I.
        NormalizationCase{"\u0130NFO@X", "i\u0307nfo@x"}, NormalizationCase{"INFO@X", "info@x"},
        // Outside the Basic Multilingual Plane: Deseret capital long I.
        NormalizationCase{"\U00010400@x", "\U00010428@x"}, NormalizationCase{"not an address", "not an address"}));

}  // namespace
}  // namespace corvanta::services
