/*
 * Parses an absolute URL into one canonical string, href_, and records the begin and end offsets
 * of each component within it, so accessors such as query() and fragment() return views into that
 * one buffer. Url::parse hands the work to UrlParser::parse, which cleans the input, takes the
 * scheme, splits off the fragment and query, then calls parse_authority and parse_segmented_path
 * in that order. Each step appends to href_ and sets its offsets at the current href_ size. Host,
 * port and percent-encoding rules come from url_rules and percent, which the URL pattern code also
 * uses, so both canonicalise text the same way. file: URLs are rejected.
 */
#include "corvanta/framework/url.h"

#include <algorithm>

#include "percent_encoding.h"
#include "url_components.h"

namespace corvanta::fw {
namespace {

using url_rules::ascii_lower;
using url_rules::is_ascii_alpha;
using url_rules::is_scheme_code_point;

// Every parser error carries the whole original input, quoted, ahead of the reason.
Error error(std::string_view input, std::string_view why) {
  return Error{"invalid URL '" + std::string(input) + "': " + std::string(why)};
}

bool is_single_dot(std::string_view s) { return s == "." || s == "%2e" || s == "%2E"; }
// Lower-cases a copy so that "%2E" and "%2e" both count; the size bounds reject anything shorter
// than ".." or longer than "%2e%2e" (six characters) before copying.
bool is_double_dot(std::string_view s) {
  if (s.size() < 2 || s.size() > 6) return false;
  std::string lower(s);
  std::transform(lower.begin(), lower.end(), lower.begin(), ascii_lower);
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
  // The query ends one character before fragment_begin_, which points past the '#', or at the end
  // of href_ when there is no fragment; a present but empty query yields an empty view, not
  // nullopt.
  return view(query_begin_, fragment_begin_ == kNone ? href_.size() : fragment_begin_ - 1);
}

std::optional<std::string_view> Url::fragment() const {
  if (fragment_begin_ == kNone) return std::nullopt;
  // Runs to the end of href_ because the fragment is always appended last.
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
  void parse_segmented_path(std::string_view path);

  // url_ is filled in place and moved out at the end of parse; original_ is kept only for error
  // messages.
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
  // cleaned owns the filtered text only when a tab or newline is present; input then views it, so
  // it must outlive every later use of input.
  std::string cleaned;
  if (input.find_first_of("\t\n\r") != std::string_view::npos) {
    for (char c : input) {
      if (c != '\t' && c != '\n' && c != '\r') cleaned += c;
    }
    input = cleaned;
  }

  std::size_t colon = 0;
  // The scheme must start with an ASCII letter and run up to the first non-scheme code point,
  // which must be ':'; "1http:" and "http//x" both fail here.
  if (input.empty() || !is_ascii_alpha(input[0])) return parser.error("not an absolute URL (no scheme)");
  while (colon < input.size() && is_scheme_code_point(input[colon])) ++colon;
  if (colon == input.size() || input[colon] != ':') return parser.error("not an absolute URL (no scheme)");
  std::string& href = url.href_;
  href.reserve(input.size() + 8);
  // The scheme is lower-cased, so "HTTP:" and "http:" give the same href_ and the same special_
  // result.
  for (char c : input.substr(0, colon)) href += ascii_lower(c);
  url.scheme_end_ = href.size();
  if (url.scheme() == "file") return parser.error("file URLs are not supported");
  url.special_ = url_rules::is_special_scheme(url.scheme());
  href += ':';
  std::string_view rest = input.substr(colon + 1);

  // The fragment and the query end the URL; take them off first.
  std::optional<std::string_view> fragment, query;
  // The first '#' starts the fragment, so a later '#' belongs to the fragment text; it is cut
  // before any '/' or '?' is looked at, so neither can reach past it.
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
    // Without an authority every credential, host and port offset points at the same spot, so
    // their accessors return empty views.
    url.username_begin_ = url.username_end_ = url.password_begin_ = url.password_end_ = href.size();
    url.host_begin_ = url.host_end_ = url.port_begin_ = url.port_end_ = href.size();
  }
  if (auto q = path.find('?'); q != std::string_view::npos) {
    query = path.substr(q + 1);
    path = path.substr(0, q);
  }

  url.path_begin_ = href.size();
  // A segmented path is used for special schemes, for any URL with an authority, and for a path
  // starting with '/'; anything else stays opaque with only C0 controls encoded.
  if (url.special_ || url.has_authority_ || (!path.empty() && path.front() == '/')) {
    parser.parse_segmented_path(path);
    // Example: "foo:/.//x" with no authority gives segments ".", "" and "x", so the path becomes
    // "//x"; the "/." is put back in front and path_begin_ moves past it, so path() still returns
    // "//x".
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
  // The last '@' splits userinfo from host, so in "a@b@host" the userinfo is "a@b"; within the
  // userinfo the first ':' splits username from password.
  const auto at = authority.rfind('@');
  if (at != std::string_view::npos) {
    const std::string_view userinfo = authority.substr(0, at);
    host_port = authority.substr(at + 1);
    const auto colon = userinfo.find(':');
    username = userinfo.substr(0, colon);
    if (colon != std::string_view::npos) password = userinfo.substr(colon + 1);
  }
  url.username_begin_ = href.size();
  percent::encode_into(href, username, percent::userinfo);
  url.username_end_ = href.size();
  // The ':' is written only for a non-empty password, so "user:@h" serialises as "user@h" and the
  // password offsets mark an empty range.
  if (!password.empty()) href += ':';
  url.password_begin_ = href.size();
  percent::encode_into(href, password, percent::userinfo);
  url.password_end_ = href.size();
  const bool has_credentials = url.username_end_ != url.username_begin_ || url.password_end_ != url.password_begin_;
  // '@' follows only non-empty credentials; ":@h" writes neither, though the input held an '@'.
  if (has_credentials) href += '@';

  std::string_view host = host_port;
  std::optional<std::string_view> port;
  std::size_t search_from = 0;
  // For a bracketed IPv6 host the port colon is searched for only after ']', so the address's own
  // colons are not taken as a port separator.
  if (!host_port.empty() && host_port.front() == '[') {
    search_from = host_port.find(']');
    if (search_from == std::string_view::npos) return error("unterminated IPv6 address");
  }
  if (auto colon = host_port.find(':', search_from); colon != std::string_view::npos) {
    host = host_port.substr(0, colon);
    port = host_port.substr(colon + 1);
  }
  url.host_begin_ = href.size();
  if (auto status = url_rules::append_host(href, host, url.special_); !status) return error(status.error().message);
  url.host_end_ = href.size();
  // Only a non-special URL can get here with an empty host, and then not after "@" nor before ":".
  if (url.host_end_ == url.host_begin_ && port) return error("port without a host");
  if (url.host_end_ == url.host_begin_ && at != std::string_view::npos) return error("credentials without a host");
  if (port && !port->empty()) {
    const auto value = url_rules::parse_port(*port);
    if (!value) return error(value.error().message);
    if (url_rules::default_port(url.scheme()) != value.value()) {
      url.port_ = value.value();
      href += ':';
      url.port_begin_ = href.size();
      href += std::to_string(value.value());
      url.port_end_ = href.size();
      return {};
    }
  }
  url.port_begin_ = url.port_end_ = href.size();
  return {};
}

void UrlParser::parse_segmented_path(std::string_view path) {
  std::string& href = url_.href_;
  // begin marks where this path starts in href_, so a ".." never removes anything written before
  // the path.
  const std::size_t begin = href.size();
  const auto is_separator = [&](char c) { return c == '/' || (url_.special_ && c == '\\'); };
  // One leading separator is dropped because each segment writes its own '/'; an empty non-special
  // path stays empty, while an empty special path goes through the loop once and becomes "/".
  if (!path.empty() && is_separator(path.front())) path.remove_prefix(1);
  else if (path.empty() && !url_.special_) return;
  for (;;) {
    std::size_t end = 0;
    while (end < path.size() && !is_separator(path[end])) ++end;
    const std::string_view segment = path.substr(0, end);
    const bool at_end = end == path.size();
    // Example: "/a/b/../c" writes "/a", then "/a/b", then ".." cuts back to the last '/' giving
    // "/a", then "/a/c"; a trailing ".." or "." adds '/', so "/a/.." ends as "/" and "/a/." as
    // "/a/".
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
    // Skips the segment and its separator; consecutive separators give empty segments, each
    // written as a lone '/'.
    path.remove_prefix(end + 1);
  }
}

}  // namespace corvanta::fw
