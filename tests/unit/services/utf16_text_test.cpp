/*
 * Tests the client's UTF-8 and UTF-16 conversions. to_utf16 is checked against ICU on both
 * well-formed and ill-formed input. utf16le_bytes_to_utf8 either decodes a little-endian byte blob
 * or refuses it with nullopt. A round trip through to_utf16le_bytes must return each input
 * unchanged.
 */
#include <gtest/gtest.h>
#include <unicode/ustring.h>

#include <string>
#include <vector>

#include "services/credentials/utf16_text.h"

namespace corvanta::services {
namespace {

// ICU's conversion, which the client's own must match: one U+FFFD per maximal ill-formed subpart.
std::u16string icu_utf16(const std::string& utf8) {
  // One UTF-8 byte never yields more than one UTF-16 code unit, even with substitution, so
  // utf8.size() units are enough. The buffer is then cut to the length ICU reports.
  std::u16string out(utf8.size(), u'\0');
  std::int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  // Ill-formed input is replaced with U+FFFD instead of stopping the conversion.
  u_strFromUTF8WithSub(out.data(), static_cast<std::int32_t>(out.size()), &length, utf8.data(),
                       static_cast<std::int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
  out.resize(static_cast<std::size_t>(length));
  return out;
}

class Utf8ToUtf16 : public testing::TestWithParam<std::string> {};

TEST_P(Utf8ToUtf16, MatchesIcu) { EXPECT_EQ(to_utf16(GetParam()), icu_utf16(GetParam())); }

INSTANTIATE_TEST_SUITE_P(
    Table, Utf8ToUtf16,
    testing::Values("", "plain", std::string("a\0b", 3), "zo\xc3\xab", "\xe4\xbe\x8b", "\xf0\x9f\x98\x80",
                    "\xf4\x8f\xbf\xbf",                  // U+10FFFF
                    "\x80", "\xbf\x80", "\xc0\xaf",      // stray trail bytes, overlong lead
                    "\xc3", "a\xc3", "\xe4\xbe", "\xf0\x9f\x98",  // cut short
                    "\xe0\x80\xaf", "\xed\xa0\x80",      // overlong, encoded surrogate
                    "\xf0\x8f\xbf\xbf", "\xf4\x90\x80\x80", "\xf5\x80\x80\x80", "\xff",
                    "\xe4\x41\xbe", "\xf0\x9f\x41\x98\x80"));  // a good byte inside a sequence

struct BlobCase {
  std::vector<std::uint8_t> bytes;
  std::optional<std::string> text;
};

class Utf16BlobToUtf8 : public testing::TestWithParam<BlobCase> {};

TEST_P(Utf16BlobToUtf8, DecodesOrRefuses) { EXPECT_EQ(utf16le_bytes_to_utf8(GetParam().bytes), GetParam().text); }

// Blobs that do not decode, such as the odd-length {'a'}, give nullopt instead of replacement
// text. {0, 0} decodes to a single NUL character.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf16BlobToUtf8,
    testing::Values(BlobCase{{}, ""}, BlobCase{{'a', 0, 0xEB, 0x00}, "a\xc3\xab"},
                    BlobCase{{0x8B, 0x4F}, "\xe4\xbe\x8b"}, BlobCase{{0x3D, 0xD8, 0x00, 0xDE}, "\xf0\x9f\x98\x80"},
                    BlobCase{{0xFF, 0xDB, 0xFF, 0xDF}, "\xf4\x8f\xbf\xbf"}, BlobCase{{0, 0}, std::string(1, '\0')},
                    BlobCase{{'a'}, std::nullopt}, BlobCase{{0x3D, 0xD8}, std::nullopt},
                    BlobCase{{0x00, 0xDE, 0x3D, 0xD8}, std::nullopt}, BlobCase{{0x3D, 0xD8, 'a', 0}, std::nullopt}));

TEST(Utf16Text, RoundTripsEveryScalarValueRange) {
  for (const std::string text : {"\x7f", "\xc2\x80", "\xdf\xbf", "\xe0\xa0\x80", "\xef\xbf\xbf", "\xf0\x90\x80\x80"}) {
    // Each input must come back byte for byte after converting to UTF-16, then to little-endian
    // bytes, and back to UTF-8.
    EXPECT_EQ(utf16le_bytes_to_utf8(to_utf16le_bytes(to_utf16(text))), text);
  }
}

}  // namespace
}  // namespace corvanta::services
