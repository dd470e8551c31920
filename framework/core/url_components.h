// The URL Standard's rules for a URL's scheme, host and port, shared by the URL parser and URL patterns,
// so a pattern's literal origin is checked and canonicalised exactly as the URLs it is tested against.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "corvanta/framework/result.h"

namespace corvanta::fw::url_rules {

constexpr bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
// A scheme is an ASCII letter followed by these.
constexpr bool is_scheme_code_point(char c) {
  return is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.';
}

std::optional<std::uint16_t> default_port(std::string_view scheme);
inline bool is_special_scheme(std::string_view scheme) { return default_port(scheme).has_value(); }

// Appends the serialisation of `host`: for a special scheme a lower-case domain, a dotted IPv4 address
// (any of the IPv4 forms) or a bracketed IPv6 address; for other schemes an opaque host or IPv6 address.
// The error text is the reason the text is not a host; `out` then holds a partial serialisation.
Status append_host(std::string& out, std::string_view host, bool special);

// Appends a piece of a special scheme's domain, percent-decoded and lower-cased, after checking that its
// code points may stand in a domain; unlike append_host it does not read the piece as labels or numbers.
Status append_domain_code_points(std::string& out, std::string_view text);

// A port's decimal digits as a number; the error is the reason.
Result<std::uint16_t> parse_port(std::string_view digits);

}  // namespace corvanta::fw::url_rules
