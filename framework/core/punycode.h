// Punycode (RFC 3492), the encoding of the "xn--" labels of internationalised domain names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvanta::fw::punycode {

// The code points that `encoded` (the label after "xn--") stands for, or nothing when it is not a valid
// encoding: a non-basic character before the last "-", a digit that is not base 36, an overflow, or a
// code point that is basic, a surrogate or beyond U+10FFFF.
std::optional<std::u32string> decode(std::string_view encoded);

}  // namespace corvanta::fw::punycode
