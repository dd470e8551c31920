/*
 * Converts between UTF-8 strings and the UTF-16 code units and little-endian blobs of the
 * credential store. to_utf16 decodes UTF-8 by hand using the well-formed byte ranges and replaces
 * bad input. append_code_point builds surrogate pairs, and to_utf16le_bytes lays units out as byte
 * pairs. utf16le_bytes_to_utf8 converts back, rejecting bad input rather than replacing it, and
 * uses append_utf8 to encode each code point.
 */
#include "services/credentials/utf16_text.h"

namespace corvanta::services {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

void append_code_point(std::u16string& out, char32_t code_point) {
  if (code_point < 0x10000) {
    out.push_back(static_cast<char16_t>(code_point));
  } else {
    // U+1F600 becomes 0xF600 here, then 0xD83D and 0xDE00.
    code_point -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code_point >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code_point & 0x3FF)));
  }
}

void append_utf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    // Two-byte form, e.g. U+00E9 gives 0xC3 0xA9.
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

}  // namespace

// Written out rather than taken from ICU so that the client also builds for Windows, where the cross
// toolchain has no ICU. Each maximal ill-formed subpart becomes one U+FFFD, as ICU does it.
std::u16string to_utf16(std::string_view utf8) {
  std::u16string out;
  // Each input byte yields at most one unit (four bytes give two), so the size is an upper bound.
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i++]);
    if (lead < 0x80) {
      out.push_back(lead);
      continue;
    }
    int trail_count = 0;
    char32_t code_point = 0;
    unsigned char low = 0x80;  // the range of the first trail byte (Unicode table 3-7)
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      trail_count = 1;
      code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      trail_count = 2;
      code_point = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;   // no overlong forms
      if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      trail_count = 3;
      code_point = lead & 0x07;
      if (lead == 0xF0) low = 0x90;   // no overlong forms
      if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
      // Continuation bytes, 0xC0, 0xC1 and 0xF5 to 0xFF cannot start a sequence; each becomes its
      // own U+FFFD.
      out.push_back(kReplacement);
      continue;
    }
    bool complete = true;
    for (int k = 0; k < trail_count; ++k) {
      const auto trail = i < utf8.size() ? static_cast<unsigned char>(utf8[i]) : 0;
      // The offending byte is not consumed, so it is decoded again as a lead: "\xE0\x80" gives two
      // U+FFFD, while a truncated "\xE2\x82" at the end gives one.
      if (i >= utf8.size() || trail < low || trail > high) {
        complete = false;
        break;
      }
      code_point = (code_point << 6) | (trail & 0x3F);
      ++i;
      // Only the first trail byte has a narrowed range; later ones take the full 0x80 to 0xBF.
      low = 0x80;
      high = 0xBF;
    }
    if (complete) {
      append_code_point(out, code_point);
    } else {
      out.push_back(kReplacement);
    }
  }
  return out;
}

std::vector<std::uint8_t> to_utf16le_bytes(std::u16string_view text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  for (const char16_t unit : text) {
    // Low byte first: 'A' (0x0041) becomes 0x41 0x00.
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return bytes;
}

std::optional<std::string> utf16le_bytes_to_utf8(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::string out;
  out.reserve(bytes.size() * 3 / 2);  // at most three bytes per code unit
  const std::size_t count = bytes.size() / 2;
  const auto unit_at = [&bytes](std::size_t i) { return static_cast<char32_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)); };
  for (std::size_t i = 0; i < count; ++i) {
    const char32_t unit = unit_at(i);
    if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;  // a trailing surrogate without its leader
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // A leading surrogate in the last unit reads its trail as 0 and is rejected.
      const char32_t trail = i + 1 < count ? unit_at(i + 1) : 0;
      if (trail < 0xDC00 || trail > 0xDFFF) return std::nullopt;  // a leading surrogate without its trailer
      // 0xD83D, 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (trail - 0xDC00));
      ++i;
    } else {
      append_utf8(out, unit);
    }
  }
  return out;
}

}  // namespace corvanta::services
