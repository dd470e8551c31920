#include "corvanta/framework/url.h"

#include "percent_encoding.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace corvanta::fw {
namespace {

constexpr bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
constexpr char to_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr int hex_value(char c) {
  return is_digit(c) ? c - '0' : (to_lower(c) - 'a' + 10);
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && is_hex(text[i + 1]) && is_hex(text[i + 2])) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

bool is_special_scheme(std::string_view scheme) { return default_port(scheme).has_value(); }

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
  return is_forbidden_host_code_point(c) || c < 0x20 || c == '%' || c == 0x7f;
}

Error error(std::string_view input, std::string_view why) {
  return Error{"invalid URL '" + std::string(input) + "': " + std::string(why)};
}

// An IPv4 part: decimal, octal with a leading 0, or hexadecimal with 0x.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view part) {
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
    if (radix == 10 && is_digit(c)) digit = c - '0';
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
  if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
  return parts;
}

bool ends_in_a_number(std::string_view host) {
  if (host.size() > 1 && host.back() == '.') host.remove_suffix(1);
  const std::string_view last = host.substr(host.rfind('.') + 1);
  if (last.empty()) return false;
  if (std::all_of(last.begin(), last.end(), is_digit)) return true;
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
      out += (i == 0) ? "::" : ":";
      i += best_len - 1;
      continue;
    }
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, pieces[i], 16);
    out.append(buffer, end);
    if (i != 7) out += ':';
  }
  out += ']';
  return out;
}

bool is_single_dot(std::string_view s) { return s == "." || s == "%2e" || s == "%2E"; }
bool is_double_dot(std::string_view s) {
  if (s.size() < 2 || s.size() > 6) return false;
  std::string lower(s);
  std::transform(lower.begin(), lower.end(), lower.begin(), to_lower);
  return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

}  // namespace

std::string Origin::serialize() const {
  std::string out = scheme;
  out += "://";
  out += host;
  if (port) {
    out += ':';
    out += std::to_string(*port);
  }
  return out;
}

std::optional<std::string_view> Url::query() const {
  if (query_begin_ == kNone) return std::nullopt;
  return view(query_begin_, fragment_begin_ == kNone ? href_.size() : fragment_begin_ - 1);
}

std::optional<std::string_view> Url::fragment() const {
  if (fragment_begin_ == kNone) return std::nullopt;
  return view(fragment_begin_, href_.size());
}

// Builds the serialisation from left to right and records where each component lies in it.
class UrlParser {
 public:
  static Result<Url> parse(std::string_view original);

 private:
  explicit UrlParser(std::string_view original) : original_(original) {}
  Error error(std::string_view why) const { return fw::error(original_, why); }
  Status parse_authority(std::string_view authority);
  Status parse_host(std::string_view host);
  void parse_segmented_path(std::string_view path);

  Url url_;
  std::string_view original_;
};

Result<Url> Url::parse(std::string_view input) { return UrlParser::parse(input); }

Result<Url> UrlParser::parse(std::string_view original) {
  UrlParser parser(original);
  Url& url = parser.url_;
  // Leading and trailing C0 controls and spaces go; tabs and newlines anywhere go.
  std::string_view input = original;
  while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) input.remove_prefix(1);
  while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) input.remove_suffix(1);
  std::string cleaned;
  if (input.find_first_of("\t\n\r") != std::string_view::npos) {
    for (char c : input) {
      if (c != '\t' && c != '\n' && c != '\r') cleaned += c;
    }
    input = cleaned;
  }

  std::size_t colon = 0;
  if (input.empty() || !is_alpha(input[0])) return parser.error("not an absolute URL (no scheme)");
  while (colon < input.size() && (is_alpha(input[colon]) || is_digit(input[colon]) || input[colon] == '+' ||
                                  input[colon] == '-' || input[colon] == '.')) {
    ++colon;
  }
  if (colon == input.size() || input[colon] != ':') return parser.error("not an absolute URL (no scheme)");
  std::string& href = url.href_;
  href.reserve(input.size() + 8);
  for (char c : input.substr(0, colon)) href += to_lower(c);
  url.scheme_end_ = href.size();
  if (url.scheme() == "file") return parser.error("file URLs are not supported");
  url.special_ = is_special_scheme(url.scheme());
  href += ':';
  std::string_view rest = input.substr(colon + 1);

  // The fragment and the query end the URL; take them off first.
  std::optional<std::string_view> fragment, query;
  if (auto hash = rest.find('#'); hash != std::string_view::npos) {
    fragment = rest.substr(hash + 1);
    rest = rest.substr(0, hash);
  }
  const auto is_separator = [&](char c) { return c == '/' || (url.special_ && c == '\\'); };
  if (url.special_) {
    while (!rest.empty() && is_separator(rest.front())) rest.remove_prefix(1);
    url.has_authority_ = true;
  } else if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    url.has_authority_ = true;
  }
  std::string_view path = rest;
  if (url.has_authority_) {
    std::size_t end = 0;
    while (end < rest.size() && !is_separator(rest[end]) && rest[end] != '?') ++end;
    href += "//";
    if (auto status = parser.parse_authority(rest.substr(0, end)); !status) return status.error();
    path = rest.substr(end);
  } else {
    url.username_begin_ = url.username_end_ = url.password_begin_ = url.password_end_ = href.size();
    url.host_begin_ = url.host_end_ = url.port_begin_ = url.port_end_ = href.size();
  }
  if (auto q = path.find('?'); q != std::string_view::npos) {
    query = path.substr(q + 1);
    path = path.substr(0, q);
  }

  url.path_begin_ = href.size();
  if (url.special_ || url.has_authority_ || (!path.empty() && path.front() == '/')) {
    parser.parse_segmented_path(path);
    if (!url.has_authority_ && std::string_view(href).substr(url.path_begin_).starts_with("//")) {
      href.insert(url.path_begin_, "/.");  // keeps a path that starts with "//" from reading as an authority
      url.path_begin_ += 2;
    }
  } else {
    percent::encode_into(href, path, percent::c0_control);  // an opaque path, e.g. "mailto:a@b"
  }
  url.path_end_ = href.size();
  if (query) {
    href += '?';
    url.query_begin_ = href.size();
    percent::encode_into(href, *query, url.special_ ? percent::special_query : percent::query);
  }
  if (fragment) {
    href += '#';
    url.fragment_begin_ = href.size();
    percent::encode_into(href, *fragment, percent::fragment);
  }
  return std::move(parser.url_);
}

Status UrlParser::parse_authority(std::string_view authority) {
  Url& url = url_;
  std::string& href = url.href_;
  std::string_view host_port = authority;
  std::string_view username, password;
  if (auto at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view userinfo = authority.substr(0, at);
    host_port = authority.substr(at + 1);
    const auto colon = userinfo.find(':');
    username = userinfo.substr(0, colon);
    if (colon != std::string_view::npos) password = userinfo.substr(colon + 1);
  }
  url.username_begin_ = href.size();
  percent::encode_into(href, username, percent::userinfo);
  url.username_end_ = href.size();
  if (!password.empty()) href += ':';
  url.password_begin_ = href.size();
  percent::encode_into(href, password, percent::userinfo);
  url.password_end_ = href.size();
  const bool has_credentials = url.username_end_ != url.username_begin_ || url.password_end_ != url.password_begin_;
  if (has_credentials) href += '@';

  std::string_view host = host_port;
  std::optional<std::string_view> port;
  std::size_t search_from = 0;
  if (!host_port.empty() && host_port.front() == '[') {
    search_from = host_port.find(']');
    if (search_from == std::string_view::npos) return error("unterminated IPv6 address");
  }
  if (auto colon = host_port.find(':', search_from); colon != std::string_view::npos) {
    host = host_port.substr(0, colon);
    port = host_port.substr(colon + 1);
  }
  url.host_begin_ = href.size();
  if (auto status = parse_host(host); !status) return status;
  url.host_end_ = href.size();
  if (url.host_end_ == url.host_begin_ && has_credentials) return error("credentials without a host");
  if (port && !port->empty()) {
    if (!std::all_of(port->begin(), port->end(), is_digit)) return error("invalid port");
    unsigned long value = 0;
    for (char c : *port) {
      value = value * 10 + static_cast<unsigned long>(c - '0');
      if (value > 65535) return error("port out of range");
    }
    if (url.host_end_ == url.host_begin_) return error("port without a host");
    if (default_port(url.scheme()) != value) {
      url.port_ = static_cast<std::uint16_t>(value);
      href += ':';
      url.port_begin_ = href.size();
      href += std::to_string(value);
      url.port_end_ = href.size();
      return {};
    }
  }
  url.port_begin_ = url.port_end_ = href.size();
  return {};
}

Status UrlParser::parse_host(std::string_view host) {
  std::string& href = url_.href_;
  if (!host.empty() && host.front() == '[') {
    if (host.back() != ']') return error("invalid IPv6 address");
    auto ipv6 = parse_ipv6(host.substr(1, host.size() - 2));
    if (!ipv6) return error("invalid IPv6 address");
    href += *ipv6;
    return {};
  }
  if (!url_.special_) {
    // An opaque host keeps its letter case; only its forbidden code points are checked.
    for (char c : host) {
      if (c != '%' && is_forbidden_host_code_point(static_cast<unsigned char>(c))) {
        return error("forbidden character in host");
      }
    }
    percent::encode_into(href, host, percent::c0_control);
    return {};
  }
  std::string decoded;
  if (host.find('%') != std::string_view::npos) {
    decoded = percent_decode(host);
    host = decoded;
  }
  if (host.empty()) return error("empty host");
  const std::size_t begin = href.size();
  for (char c : host) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) return error("non-ASCII host names are not supported");
    if (is_forbidden_domain_code_point(u)) return error("forbidden character in host");
    href += to_lower(c);
  }
  const std::string_view domain = std::string_view(href).substr(begin);
  if (ends_in_a_number(domain)) {
    auto ipv4 = parse_ipv4(domain);
    if (!ipv4) return error("invalid IPv4 address");
    href.resize(begin);
    href += *ipv4;
  }
  return {};
}

void UrlParser::parse_segmented_path(std::string_view path) {
  std::string& href = url_.href_;
  const std::size_t begin = href.size();
  const auto is_separator = [&](char c) { return c == '/' || (url_.special_ && c == '\\'); };
  if (!path.empty() && is_separator(path.front())) path.remove_prefix(1);
  else if (path.empty() && !url_.special_) return;
  for (;;) {
    std::size_t end = 0;
    while (end < path.size() && !is_separator(path[end])) ++end;
    const std::string_view segment = path.substr(0, end);
    const bool at_end = end == path.size();
    if (is_double_dot(segment)) {
      if (href.size() > begin) href.resize(href.rfind('/'));
      if (at_end) href += '/';
    } else if (is_single_dot(segment)) {
      if (at_end) href += '/';
    } else {
      href += '/';
      percent::encode_into(href, segment, percent::path);
    }
    if (at_end) break;
    path.remove_prefix(end + 1);
  }
}

}  // namespace corvanta::fw
