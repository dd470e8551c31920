#include "services/credentials/email_normalization.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace corvanta::services {
namespace {

std::string_view trim_white_space(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t begin = 0;
  while (begin < length) {
    std::int32_t next = begin;
    UChar32 code_point = 0;
    U8_NEXT(bytes, next, length, code_point);
    // An ill-formed sequence reads as a negative code point and stops trimming, so such bytes are
    // kept.
    if (code_point < 0 || !u_hasBinaryProperty(code_point, UCHAR_WHITE_SPACE)) break;
    begin = next;
  }
  std::int32_t end = length;
  while (end > begin) {
    std::int32_t previous = end;
    UChar32 code_point = 0;
    // Steps back one code point, never below begin, so the two scans cannot cross.
    U8_PREV(bytes, begin, previous, code_point);
    if (code_point < 0 || !u_hasBinaryProperty(code_point, UCHAR_WHITE_SPACE)) break;
    end = previous;
  }
  return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

}  // namespace

std::string full_lowercase(std::string_view text) {
  std::string lowered;
  lowered.reserve(text.size());
  icu::StringByteSink<std::string> sink(&lowered);
  // Full mapping can lengthen text: U+0130 lowers to i plus U+0307, so the reserve is only a hint.
  UErrorCode status = U_ZERO_ERROR;
  // The root locale ("") keeps out Turkish, Lithuanian and other language-specific mappings.
  icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())), sink,
                            nullptr, status);
  if (U_FAILURE(status)) return std::string(text);
  return lowered;
}

std::string normalize_email(std::string_view email) { return full_lowercase(trim_white_space(email)); }

}  // namespace corvanta::services
