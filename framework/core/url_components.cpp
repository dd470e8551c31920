/*
 * Implements the scheme, host and port rules declared in url_components.h. A special-scheme host
 * is percent-decoded, checked and lower-cased by append_domain_code_points, its "xn--" labels are
 * checked with punycode::decode, and a host whose last label is a number is rewritten as a dotted
 * IPv4 address. A bracketed host goes through inet_pton and is written back in compressed form,
 * while other non-special hosts are only checked for forbidden code points and percent-encoded.
 * parse_port turns port digits into a number, and default_port also decides which schemes are
 * special.
 */
#include "url_components.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "percent_encoding.h"
#include "punycode.h"

namespace corvanta::fw::url_rules {
namespace {

constexpr bool is_hex(char c) { return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Only valid for characters that passed is_hex; letters map case-insensitively to 10 through 15.
constexpr int hex_value(char c) { return is_ascii_digit(c) ? c - '0' : (ascii_lower(c) - 'a' + 10); }

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' not followed by two hex digits is copied as is, so "%4g" stays "%4g" while "%41"
    // becomes "A".
    if (text[i] == '%' && i + 2 < text.size() && is_hex(text[i + 1]) && is_hex(text[i + 2])) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool is_forbidden_host_code_point(unsigned char c) {
  switch (c) {
    case 0: case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':': case '<':
    case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

bool is_forbidden_domain_code_point(unsigned char c) {
  // Domains additionally forbid C0 controls, DEL and '%'; this runs after decoding, so any '%'
  // that survives decoding is an error.
  return is_forbidden_host_code_point(c) || c < 0x20 || c == '%' || c == 0x7f;
}

// An IPv4 part: decimal, octal with a leading 0, or hexadecimal with 0x.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view part) {
  // Examples: "0x1F" reads as hex 31, "017" as octal 15, "0" (too short for a prefix) as decimal
  // 0, "0x" alone as 0, and "08" fails because 8 is not an octal digit.
  if (part.empty()) return std::nullopt;
  int radix = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    part.remove_prefix(2);
    radix = 16;
  } else if (part.size() >= 2 && part[0] == '0') {
    part.remove_prefix(1);
    radix = 8;
  }
  if (part.empty()) return 0;
  std::uint64_t value = 0;
  for (char c : part) {
    int digit = -1;
    if (radix == 16 && is_hex(c)) digit = hex_value(c);
    if (radix == 10 && is_ascii_digit(c)) digit = c - '0';
    if (radix == 8 && c >= '0' && c <= '7') digit = c - '0';
    if (digit < 0) return std::nullopt;
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    if (value > 0xffffffffULL) value = 0x100000000ULL;  // saturate: too large either way
  }
  return value;
}

std::vector<std::string_view> split_dots(std::string_view host) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const auto dot = host.find('.', start);
    parts.push_back(host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  // A single trailing empty label is dropped, so "1.2.3.4." has four parts; empty labels
  // elsewhere, as in "a..b", are kept.
  if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
  return parts;
}

bool ends_in_a_number(std::string_view host) {
  // One trailing dot is ignored; when no other dot exists, rfind gives npos and npos + 1 wraps to
  // 0, so the whole host is the last label. "0x" with no digits counts as a number.
  if (host.size() > 1 && host.back() == '.') host.remove_suffix(1);
  const std::string_view last = host.substr(host.rfind('.') + 1);
  if (last.empty()) return false;
  if (std::all_of(last.begin(), last.end(), is_ascii_digit)) return true;
  return last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X') &&
         std::all_of(last.begin() + 2, last.end(), is_hex);
}

std::optional<std::string> parse_ipv4(std::string_view host) {
  const auto parts = split_dots(host);
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    auto n = parse_ipv4_number(part);
    if (!n) return std::nullopt;
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  const std::uint64_t limit = 1ULL << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::nullopt;
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xff);
    if (shift) out += '.';
  }
  return out;
}

// "[...]" content to the bracketed, compressed, lower-case form.
std::optional<std::string> parse_ipv6(std::string_view inner) {
  std::array<unsigned char, 16> bytes{};
  // inet_pton does the validation and byte parsing; the text is copied into a std::string to get a
  // terminating NUL.
  if (inet_pton(AF_INET6, std::string(inner).c_str(), bytes.data()) != 1) return std::nullopt;
  std::array<unsigned, 8> pieces{};
  for (int i = 0; i < 8; ++i) pieces[i] = bytes[2 * i] << 8 | bytes[2 * i + 1];
  // The first longest run of two or more zero pieces is written as "::".
  int best_start = -1, best_len = 1;
  for (int i = 0; i < 8;) {
    if (pieces[i] != 0) { ++i; continue; }
    int j = i;
    while (j < 8 && pieces[j] == 0) ++j;
    if (j - i > best_len) { best_start = i; best_len = j - i; }
    i = j;
  }
  std::string out = "[";
  char buffer[8];
  for (int i = 0; i < 8; ++i) {
    if (i == best_start) {
      // The piece before the run already ended in ':', so one more is enough unless the run starts
      // the address: 1:0:0:2:... gives "1::2", and an all-zero address gives "[::]".
      out += (i == 0) ? "::" : ":";
      i += best_len - 1;
      continue;
    }
    // to_chars writes lower-case hex without leading zeros; four digits always fit the buffer.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, pieces[i], 16);
    out.append(buffer, end);
    if (i != 7) out += ':';
  }
  out += ']';
  return out;
}

// An "xn--" label must decode to a label that needs the encoding: Punycode that decodes, to a text that
// is neither empty nor all ASCII, and holds no control character.
bool is_valid_ace_label(std::string_view label) {
  const auto decoded = punycode::decode(label.substr(4));
  if (!decoded || decoded->empty()) return false;
  if (std::all_of(decoded->begin(), decoded->end(), [](char32_t c) { return c < 0x80; })) return false;
  return std::none_of(decoded->begin(), decoded->end(), [](char32_t c) { return c < 0x20 || (c >= 0x7f && c < 0xa0); });
}

}  // namespace

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  // These five schemes are exactly the special ones, because is_special_scheme only asks whether a
  // default port exists.
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

Status append_domain_code_points(std::string& out, std::string_view text) {
  std::string decoded;
  if (text.find('%') != std::string_view::npos) {
    decoded = percent_decode(text);
    text = decoded;
  }
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // The checks run on the decoded text, so "%2F" becomes '/' and is rejected, and a
    // percent-encoded byte of 0x80 or above is refused like a raw one.
    if (u >= 0x80) return Error{"non-ASCII host names are not supported"};
    if (is_forbidden_domain_code_point(u)) return Error{"forbidden character in host"};
    out += ascii_lower(c);
  }
  return {};
}

Status append_host(std::string& out, std::string_view host, bool special) {
  // A bracketed host is always read as IPv6, for special and non-special schemes alike; back() is
  // safe because front() showed the text is not empty.
  if (!host.empty() && host.front() == '[') {
    if (host.back() != ']') return Error{"invalid IPv6 address"};
    auto ipv6 = parse_ipv6(host.substr(1, host.size() - 2));
    if (!ipv6) return Error{"invalid IPv6 address"};
    out += *ipv6;
    return {};
  }
  if (!special) {
    // An opaque host keeps its letter case; only its forbidden code points are checked.
    for (char c : host) {
      if (c != '%' && is_forbidden_host_code_point(static_cast<unsigned char>(c))) {
        return Error{"forbidden character in host"};
      }
    }
    percent::encode_into(out, host, percent::c0_control);
    return {};
  }
  // domain views the text just appended to out; parse_ipv4 builds its result before out.resize,
  // and the view is not used after the resize.
  const std::size_t begin = out.size();
  if (auto status = append_domain_code_points(out, host); !status) return status;
  const std::string_view domain = std::string_view(out).substr(begin);
  if (domain.empty()) return Error{"empty host"};
  for (auto label : split_dots(domain)) {
    // Labels are checked after lower-casing, so an "XN--" prefix is caught too.
    if (label.starts_with("xn--") && !is_valid_ace_label(label)) return Error{"invalid punycode label in host"};
  }
  if (ends_in_a_number(domain)) {
    auto ipv4 = parse_ipv4(domain);
    if (!ipv4) return Error{"invalid IPv4 address"};
    out.resize(begin);
    out += *ipv4;
  }
  return {};
}

Result<std::uint16_t> parse_port(std::string_view digits) {
  // Leading zeros are accepted ("0080" is 80); the limit is tested after each digit, so the
  // accumulator never exceeds 655359.
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), is_ascii_digit)) return Error{"invalid port"};
  unsigned long value = 0;
  for (char c : digits) {
    value = value * 10 + static_cast<unsigned long>(c - '0');
    if (value > 65535) return Error{"port out of range"};
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace corvanta::fw::url_rules
