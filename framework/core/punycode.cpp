/*
 * Decodes one Punycode label into code points: the basic characters before the last '-' are
 * copied, then variable-length base-36 deltas each advance the insertion state and insert one code
 * point, with the bias re-adapted after each. Every addition and multiplication is checked against
 * 32-bit overflow first.
 */
#include "punycode.h"

#include <cstdint>

namespace corvanta::fw::punycode {
namespace {

constexpr std::uint32_t kBase = 36, kTMin = 1, kTMax = 26, kSkew = 38, kDamp = 700;
constexpr std::uint32_t kInitialBias = 72, kInitialN = 0x80;
constexpr std::uint32_t kMax = 0xffffffffu;

std::optional<std::uint32_t> digit_value(char c) {
  // Letters of either case are 0 to 25 and digits 26 to 35, so 'a' and 'A' are both 0 and '9' is
  // 35.
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0' + 26);
  if (c >= 'a' && c <= 'z') return static_cast<std::uint32_t>(c - 'a');
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint32_t>(c - 'A');
  return std::nullopt;
}

std::uint32_t adapt(std::uint32_t delta, std::uint32_t points, bool first) {
  delta = first ? delta / kDamp : delta / 2;
  delta += delta / points;
  std::uint32_t k = 0;
  while (delta > ((kBase - kTMin) * kTMax) / 2) {
    delta /= kBase - kTMin;
    k += kBase;
  }
  return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

}  // namespace

std::optional<std::u32string> decode(std::string_view encoded) {
  std::u32string out;
  // The last '-' is the delimiter, as '-' may also appear among the basic characters; with none,
  // the whole label is deltas.
  const auto delimiter = encoded.rfind('-');
  std::size_t in = 0;
  if (delimiter != std::string_view::npos) {
    for (char c : encoded.substr(0, delimiter)) {
      if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
      out += static_cast<char32_t>(c);
    }
    in = delimiter + 1;
  }
  std::uint32_t n = kInitialN, i = 0, bias = kInitialBias;
  while (in < encoded.size()) {
    const std::uint32_t old_i = i;
    std::uint32_t w = 1;
    for (std::uint32_t k = kBase;; k += kBase) {
      if (in == encoded.size()) return std::nullopt;
      const auto digit = digit_value(encoded[in++]);
      if (!digit || *digit > (kMax - i) / w) return std::nullopt;
      i += *digit * w;
      // With the initial bias 72, k = 36 and k = 72 give t = 1, and k = 108 gives t = 26.
      const std::uint32_t t = k <= bias ? kTMin : k >= bias + kTMax ? kTMax : k - bias;
      if (*digit < t) break;
      if (w > kMax / (kBase - t)) return std::nullopt;
      w *= kBase - t;
    }
    const auto points = static_cast<std::uint32_t>(out.size() + 1);
    bias = adapt(i - old_i, points, old_i == 0);
    if (i / points > kMax - n) return std::nullopt;
    n += i / points;
    i %= points;
    if (n < 0x80 || (n >= 0xd800 && n <= 0xdfff) || n > 0x10ffff) return std::nullopt;
    // i is the insertion index in the current output, and ++i makes the next delta count on from
    // just after this code point.
    out.insert(out.begin() + i, static_cast<char32_t>(n));
    ++i;
  }
  return out;
}

}  // namespace corvanta::fw::punycode
