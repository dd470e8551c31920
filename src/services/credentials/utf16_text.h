// Conversions between our UTF-8 texts and the UTF-16 texts and blobs of the credential store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta::services {

// Ill-formed UTF-8 becomes U+FFFD; texts parsed from the page's JSON are always well-formed.
std::u16string to_utf16(std::string_view utf8);

// Code units as little-endian bytes, without a terminator.
std::vector<std::uint8_t> to_utf16le_bytes(std::u16string_view text);

// None for an odd number of bytes or for text that is not valid UTF-16 (an unpaired surrogate).
std::optional<std::string> utf16le_bytes_to_utf8(const std::vector<std::uint8_t>& bytes);

}  // namespace corvanta::services
