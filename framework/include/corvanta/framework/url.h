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

class Url {
 public:
  // Parses an absolute URL; the error says why the text is not one.
  static Result<Url> parse(std::string_view input);

  const std::string& scheme() const { return scheme_; }  // lower case, without ":"
  const std::string& username() const { return username_; }
  const std::string& password() const { return password_; }
  bool has_authority() const { return has_authority_; }
  const std::string& host() const { return host_; }  // serialised host; empty without authority
  std::optional<std::uint16_t> port() const { return port_; }  // absent for the scheme's default
  // The port as URL patterns see it: digits, or the empty text for no/default port.
  std::string port_text() const;
  const std::string& path() const { return path_; }  // "/" at least for http/https
  const std::optional<std::string>& query() const { return query_; }      // without "?"
  const std::optional<std::string>& fragment() const { return fragment_; }  // without "#"
  bool is_special() const { return special_; }

  Origin origin() const { return Origin{scheme_, host_, port_}; }
  const std::string& serialize() const { return href_; }

  bool operator==(const Url& other) const { return href_ == other.href_; }

 private:
  std::string href_;
  std::string scheme_;
  std::string username_;
  std::string password_;
  std::string host_;
  std::optional<std::uint16_t> port_;
  std::string path_;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
  bool has_authority_ = false;
  bool special_ = false;

  friend class UrlParser;
};

}  // namespace corvanta::fw
