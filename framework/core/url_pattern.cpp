#include "corvanta/framework/url_pattern.h"

#include <algorithm>
#include <optional>

#include "percent_encoding.h"
#include "url_components.h"

namespace corvanta::fw {
namespace {

// begin and end are offsets into the tokenized text, so a run of tokens can be sliced back to its
// raw text with escapes included.
struct Token {
  enum class Type { Char, Escaped, Asterisk, Name, Modifier };
  Type type;
  std::size_t begin;
  std::size_t end;
  char ch;  // Char, Escaped, Modifier
  bool is_char(char c) const { return type == Type::Char && ch == c; }
};

bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; }
bool is_name_part(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

Error error(std::string_view pattern, std::string_view why) {
  return Error{"invalid URL pattern '" + std::string(pattern) + "': " + std::string(why)};
}

// whole is used only in error messages, so an error names the full pattern even when text is one
// component of it.
Result<std::vector<Token>> tokenize(std::string_view text, std::string_view whole) {
  std::vector<Token> tokens;
  tokens.reserve(text.size());  // at most one token per character
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    switch (c) {
      case '*':
        tokens.push_back({Token::Type::Asterisk, i, i + 1, c});
        ++i;
        break;
      case '?':
        tokens.push_back({Token::Type::Modifier, i, i + 1, c});
        ++i;
        break;
      // A backslash makes the next character literal; its token spans both characters.
      case '\\':
        if (i + 1 == text.size()) return error(whole, "trailing backslash");
        tokens.push_back({Token::Type::Escaped, i, i + 2, text[i + 1]});
        i += 2;
        break;
      case '+':
      case '(':
      case '{':
      case '}':
        return error(whole, std::string("unsupported syntax '") + c + "'");
      // A ':' starts a named group only when a name character follows; otherwise, as in "http:" or
      // "h:8080", it falls through to a plain character.
      case ':':
        if (i + 1 < text.size() && is_name_start(text[i + 1])) {
          std::size_t end = i + 2;
          while (end < text.size() && is_name_part(text[end])) ++end;
          tokens.push_back({Token::Type::Name, i, end, 0});
          i = end;
          break;
        }
        [[fallthrough]];
      default:
        tokens.push_back({Token::Type::Char, i, i + 1, c});
        ++i;
        break;
    }
  }
  return tokens;
}

// A "?" ends the path (or authority) unless it modifies a preceding wildcard or group.
Result<bool> is_search_prefix(const std::vector<Token>& tokens, std::size_t i, std::string_view whole) {
  if (tokens[i].type != Token::Type::Modifier) return false;
  // A '?' right after '*' or a named group would be a modifier, which is not supported, so it is
  // rejected rather than read as the start of the search.
  if (i > 0 && (tokens[i - 1].type == Token::Type::Asterisk || tokens[i - 1].type == Token::Type::Name)) {
    return error(whole, "unsupported modifier '?'");
  }
  return true;
}

// Where a literal piece stands: the whole component or a piece beside wildcards, first or not, and
// whether the hostname follows a special scheme's rules (so too under a protocol wildcard).
struct LiteralPlace {
  bool whole;
  bool first;
  bool special_host;
};

// Canonicalises one literal piece as the URL parser canonicalises what it is tested against. Protocol,
// hostname and port are checked by the parser's own rules, so a pattern that could never match a URL
// fails here; the error is the reason.
Status canonicalize_literal(UrlPattern::Component which, std::string& literal, LiteralPlace place) {
  switch (which) {
    case UrlPattern::Protocol: {
      // Only the first piece of a protocol must start with a letter, because a later piece follows
      // a wildcard.
      const bool valid = std::all_of(literal.begin(), literal.end(), url_rules::is_scheme_code_point) &&
                         (!place.first || url_rules::is_ascii_alpha(literal.front()));
      if (!valid) return Error{"invalid scheme"};
      std::transform(literal.begin(), literal.end(), literal.begin(), url_rules::ascii_lower);
      return {};
    }
    case UrlPattern::Hostname: {
      std::string canonical;
      // Only a whole hostname can be read as labels and IPv4 numbers.
      auto status = place.whole || !place.special_host ? url_rules::append_host(canonical, literal, place.special_host)
                                                       : url_rules::append_domain_code_points(canonical, literal);
      if (!status) return status;
      literal = std::move(canonical);
      return {};
    }
    case UrlPattern::Port: {
      // A piece beside wildcards, such as "80" in "80*", cannot be range-checked alone, so it only
      // has to be digits; a whole port is parsed and rewritten, turning "0080" into "80".
      if (!place.whole) {
        if (!std::all_of(literal.begin(), literal.end(), url_rules::is_ascii_digit)) return Error{"invalid port"};
        return {};
      }
      auto port = url_rules::parse_port(literal);
      if (!port) return port.error();
      literal = std::to_string(port.value());
      return {};
    }
    case UrlPattern::Username:
    case UrlPattern::Password:
      // The remaining components are percent-encoded with the sets the URL parser uses for them,
      // so a literal compares equal to the encoded text stored in href_.
      literal = percent::encode(literal, percent::userinfo);
      return {};
    case UrlPattern::Pathname:
      literal = percent::encode(literal, percent::path);
      return {};
    case UrlPattern::Search:
      literal = percent::encode(literal, percent::query);
      return {};
    case UrlPattern::Hash:
      literal = percent::encode(literal, percent::fragment);
      return {};
    default:
      return {};
  }
}

bool match_parts(const std::vector<UrlPattern::Part>& parts, std::size_t index, std::string_view value,
                 char delimiter) {
  // Backtracking matcher: tries each possible length for a wildcard and recurses on the rest,
  // succeeding only when the parts and the value run out together.
  if (index == parts.size()) return value.empty();
  const auto& part = parts[index];
  switch (part.kind) {
    case UrlPattern::Part::Kind::Literal:
      return value.starts_with(part.literal) &&
             match_parts(parts, index + 1, value.substr(part.literal.size()), delimiter);
    case UrlPattern::Part::Kind::FullWildcard:
      for (std::size_t taken = 0; taken <= value.size(); ++taken) {
        if (match_parts(parts, index + 1, value.substr(taken), delimiter)) return true;
      }
      return false;
    case UrlPattern::Part::Kind::SegmentWildcard:
      // A segment wildcard takes at least one character and gives up once it would swallow the
      // delimiter: with '/', a literal "/users/" and a group match "/users/42" but not
      // "/users/42/x". A delimiter of 0 leaves it unbounded.
      for (std::size_t taken = 1; taken <= value.size(); ++taken) {
        if (delimiter != 0 && value[taken - 1] == delimiter) return false;
        if (match_parts(parts, index + 1, value.substr(taken), delimiter)) return true;
      }
      return false;
  }
  return false;
}

}  // namespace

bool UrlPattern::CompiledComponent::matches(std::string_view value) const {
  if (any) return true;
  // A literal component has at most one part; with none, as for an empty hostname or port, only
  // the empty value matches.
  if (literal) return parts.empty() ? value.empty() : value == parts.front().literal;
  return match_parts(parts, 0, value, segment_delimiter);
}

Result<UrlPattern> UrlPattern::compile(std::string_view text) {
  auto tokenized = tokenize(text, text);
  if (!tokenized) return tokenized.error();
  const auto& tokens = tokenized.value();
  const std::size_t n = tokens.size();
  // Returns the raw pattern text covered by tokens [from, to), so escapes and group names survive
  // into the component text and are tokenized again later.
  const auto slice = [&](std::size_t from, std::size_t to) -> std::string {
    if (from >= to) return {};
    return std::string(text.substr(tokens[from].begin, tokens[to - 1].end - tokens[from].begin));
  };

  std::array<std::optional<std::string>, kComponentCount> init;
  std::size_t i = 0;
  // The scheme is everything before the first plain ':'; reaching '/', '#' or a '?' first, or
  // finding the ':' at position 0, means there is no scheme.
  while (i < n && !tokens[i].is_char(':')) {
    if (tokens[i].is_char('/') || tokens[i].is_char('#') || tokens[i].type == Token::Type::Modifier) break;
    ++i;
  }
  if (i == n || !tokens[i].is_char(':') || i == 0) return error(text, "a pattern needs a scheme");
  init[Protocol] = slice(0, i);
  ++i;

  const auto ends_authority_or_path = [&](std::size_t at) -> Result<bool> {
    if (tokens[at].is_char('#')) return true;
    return is_search_prefix(tokens, at, text);
  };

  // Only "//" right after the scheme starts an authority, which runs to the first '/', '#' or
  // search '?' outside square brackets.
  if (i + 1 < n && tokens[i].is_char('/') && tokens[i + 1].is_char('/')) {
    i += 2;
    std::size_t end = i;
    int brackets = 0;
    for (; end < n; ++end) {
      if (tokens[end].is_char('[')) ++brackets;
      if (tokens[end].is_char(']')) --brackets;
      if (brackets > 0) continue;
      if (tokens[end].is_char('/')) break;
      auto stop = ends_authority_or_path(end);
      if (!stop) return stop.error();
      if (stop.value()) break;
    }
    std::size_t host_start = i;
    for (std::size_t at = i; at < end; ++at) {
      // The first '@' ends the userinfo, and the first ':' before it splits username from
      // password; without an '@' both stay unset and later default to "*".
      if (!tokens[at].is_char('@')) continue;
      std::size_t colon = at;
      for (std::size_t c = i; c < at; ++c) {
        if (tokens[c].is_char(':')) { colon = c; break; }
      }
      init[Username] = slice(i, colon);
      if (colon < at) init[Password] = slice(colon + 1, at);
      host_start = at + 1;
      break;
    }
    std::size_t port_colon = end;
    brackets = 0;
    // The port colon is the first ':' after the userinfo that lies outside brackets, so
    // "[::1]:8080" yields host "[::1]" and port "8080".
    for (std::size_t at = host_start; at < end; ++at) {
      if (tokens[at].is_char('[')) ++brackets;
      if (tokens[at].is_char(']')) --brackets;
      if (brackets == 0 && tokens[at].is_char(':')) { port_colon = at; break; }
    }
    init[Hostname] = slice(host_start, port_colon);
    // A host without a port admits only the scheme's default port.
    init[Port] = port_colon < end ? slice(port_colon + 1, end) : std::string();
    i = end;
  } else {
    // With no authority the hostname must be empty, while the credentials and port stay unset and
    // so match anything.
    init[Hostname] = std::string();
  }

  // The path runs up to a '#' or a '?' that starts the search; a '?' after a wildcard or group is
  // an error here.
  std::size_t path_end = i;
  for (; path_end < n; ++path_end) {
    auto stop = ends_authority_or_path(path_end);
    if (!stop) return stop.error();
    if (stop.value()) break;
  }
  init[Pathname] = slice(i, path_end);
  i = path_end;
  if (i < n && tokens[i].type == Token::Type::Modifier) {
    std::size_t end = i + 1;
    while (end < n && !tokens[end].is_char('#')) ++end;
    init[Search] = slice(i + 1, end);
    i = end;
  }
  if (i < n && tokens[i].is_char('#')) init[Hash] = slice(i + 1, n);

  // Completion: an absent or empty search and hash, and an absent, empty or "/" path admit anything.
  for (auto which : {Search, Hash}) {
    if (!init[which] || init[which]->empty()) init[which] = "*";
  }
  if (!init[Pathname] || init[Pathname]->empty() || *init[Pathname] == "/") init[Pathname] = "*";

  UrlPattern pattern;
  for (int which = 0; which < kComponentCount; ++which) {
    auto& component = pattern.components_[which];
    // Components still unset, such as the credentials, or the port without an authority, become
    // "*".
    component.text = init[which].value_or("*");
    // '.' bounds named groups in the hostname and '/' in the pathname; other components have no
    // delimiter, so a group there can span the whole value.
    component.segment_delimiter = which == Hostname ? '.' : which == Pathname ? '/' : 0;
    auto parts = tokenize(component.text, text);
    if (!parts) return parts.error();
    const auto is_literal = [](const Token& token) {
      return token.type == Token::Type::Char || token.type == Token::Type::Escaped;
    };
    const bool whole = std::all_of(parts.value().begin(), parts.value().end(), is_literal);
    const auto& protocol = pattern.components_[Protocol];
    // A non-literal protocol counts as special, so a hostname under "*://" is held to the stricter
    // domain rules.
    const bool special_host = !protocol.literal || url_rules::is_special_scheme(protocol.text);
    std::string pending;
    // Literal characters collect in pending and are canonicalised as one piece when a wildcard or
    // the end is reached; first is true while nothing has been pushed yet.
    const auto flush = [&]() -> Status {
      if (pending.empty()) return {};
      auto status = canonicalize_literal(static_cast<Component>(which), pending,
                                         {whole, component.parts.empty(), special_host});
      if (!status) return error(text, status.error().message);
      component.parts.push_back({Part::Kind::Literal, std::move(pending)});
      pending.clear();
      return {};
    };
    for (const auto& token : parts.value()) {
      if (is_literal(token)) {
        // Escaped tokens contribute only their character, so "\*" becomes a literal '*'.
        pending += token.ch;
        continue;
      }
      if (token.type == Token::Type::Modifier) return error(text, "unsupported modifier '?'");
      if (auto flushed = flush(); !flushed) return flushed.error();
      component.parts.push_back(
          {token.type == Token::Type::Asterisk ? Part::Kind::FullWildcard : Part::Kind::SegmentWildcard, {}});
    }
    if (auto flushed = flush(); !flushed) return flushed.error();
    // any lets matches() skip matching for a lone "*"; a literal component keeps its canonical
    // text, which the default-port check below reads.
    component.any = component.parts.size() == 1 && component.parts[0].kind == Part::Kind::FullWildcard;
    component.literal = whole;
    if (component.literal) component.text = component.parts.empty() ? "" : component.parts[0].literal;
  }

  // The scheme's default port spelled out is no port, as in a parsed URL.
  auto& port = pattern.components_[Port];
  const auto& protocol = pattern.components_[Protocol];
  const auto default_port = url_rules::default_port(protocol.text);
  if (protocol.literal && port.literal && default_port && std::to_string(*default_port) == port.text) {
    port.text.clear();
    port.parts.clear();
  }
  return pattern;
}

bool UrlPattern::test(const Url& url) const {
  // A Url with no query or fragment is tested as an empty string, so a completed "*" search or
  // hash matches URLs with and without one.
  return components_[Hostname].matches(url.host()) && components_[Protocol].matches(url.scheme()) &&
         components_[Port].matches(url.port_text()) && components_[Username].matches(url.username()) &&
         components_[Password].matches(url.password()) && components_[Pathname].matches(url.path()) &&
         components_[Search].matches(url.query() ? *url.query() : std::string_view()) &&
         components_[Hash].matches(url.fragment() ? *url.fragment() : std::string_view());
}

}  // namespace corvanta::fw
