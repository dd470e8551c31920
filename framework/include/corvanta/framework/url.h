// Absolute URLs parsed and serialised the way web engines do (WHATWG URL Standard), for the URLs the
// framework loads and compares: http/https and non-special schemes with or without an authority.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "corvanta/framework/result.h"

namespace corvanta::fw {

// A tuple origin: scheme, host and port, with the scheme's default port left out.
struct Origin {
  std::string scheme;
  std::string host;  // serialised: lower-case domain, dotted IPv4 or bracketed IPv6
  std::optional<std::uint16_t> port;

  bool operator==(const Origin&) const = default;
  std::string serialize() const;  // "https://host" or "app://localhost:8080"
};

// Components are views into the serialisation, which the URL owns.
class Url {
 public:
  // Parses an absolute URL; the error says why the text is not one.
  static Result<Url> parse(std::string_view input);

  std::string_view scheme() const { return view(0, scheme_end_); }  // lower case, without ":"
  std::string_view username() const { return view(username_begin_, username_end_); }
  std::string_view password() const { return view(password_begin_, password_end_); }
  bool has_authority() const { return has_authority_; }
  std::string_view host() const { return view(host_begin_, host_end_); }  // empty without authority
  std::optional<std::uint16_t> port() const { return port_; }  // absent for the scheme's default
  // The port as URL patterns see it: digits, or the empty text for no or the default port.
  std::string_view port_text() const { return view(port_begin_, port_end_); }
  std::string_view path() const { return view(path_begin_, path_end_); }  // "/" at least for http/https
  std::optional<std::string_view> query() const;     // without "?"
  std::optional<std::string_view> fragment() const;  // without "#"
  bool is_special() const { return special_; }

  Origin origin() const { return Origin{std::string(scheme()), std::string(host()), port_}; }
  bool has_origin(const Origin& origin) const {
    return port_ == origin.port && scheme() == origin.scheme && host() == origin.host;
  }
  const std::string& serialize() const { return href_; }

  bool operator==(const Url& other) const { return href_ == other.href_; }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::string_view view(std::size_t begin, std::size_t end) const {
    return std::string_view(href_).substr(begin, end - begin);
  }

  std::string href_;
  std::size_t scheme_end_ = 0;
  std::size_t username_begin_ = 0, username_end_ = 0;
  std::size_t password_begin_ = 0, password_end_ = 0;
  std::size_t host_begin_ = 0, host_end_ = 0;
  std::size_t port_begin_ = 0, port_end_ = 0;
  std::size_t path_begin_ = 0, path_end_ = 0;
  std::size_t query_begin_ = kNone;     // after "?"
  std::size_t fragment_begin_ = kNone;  // after "#"
  std::optional<std::uint16_t> port_;
  bool has_authority_ = false;
  bool special_ = false;

  friend class UrlParser;
};

}  // namespace corvanta::fw
