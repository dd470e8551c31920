/*
 * Checks shell-style glob patterns once at compile time and then matches text with POSIX fnmatch,
 * or by plain equality when the pattern has no wildcard, bracket expression or escape. compile
 * rejects a trailing backslash, an unterminated bracket expression, an unknown character class and
 * NUL bytes, so matches never reports a pattern error.
 */
#include "corvanta/framework/glob_pattern.h"

#include <fnmatch.h>

#include <array>

namespace corvanta::fw {
namespace {

Error error(std::string_view pattern, std::string_view why) {
  return Error{"invalid glob pattern '" + std::string(pattern) + "': " + std::string(why)};
}

constexpr std::array<std::string_view, 12> kCharacterClasses = {
    "alnum", "alpha", "blank", "cntrl", "digit", "graph", "lower", "print", "punct", "space", "upper", "xdigit"};

// The end of the bracket expression starting at `open`, or npos when it is not terminated; sets
// `bad_class` on an unknown "[:name:]".
std::size_t bracket_end(std::string_view p, std::size_t open, bool& bad_class) {
  std::size_t i = open + 1;
  if (i < p.size() && (p[i] == '!' || p[i] == '^')) ++i;
  // So "[]a]" ends at index 3, with ']' and 'a' as members.
  if (i < p.size() && p[i] == ']') ++i;  // a leading "]" is a member
  while (i < p.size() && p[i] != ']') {
    if (p[i] == '[' && i + 1 < p.size() && (p[i + 1] == ':' || p[i + 1] == '.' || p[i + 1] == '=')) {
      const char kind = p[i + 1];
      // "[:alpha:]" closes at ":]", "[.a.]" at ".]" and "[=a=]" at "=]"; only the ':' kind is
      // checked by name.
      const auto close = p.find(std::string{kind, ']'}, i + 2);
      if (close == std::string_view::npos) return std::string_view::npos;
      if (kind == ':') {
        const auto name = p.substr(i + 2, close - i - 2);
        bool known = false;
        for (auto c : kCharacterClasses) known = known || c == name;
        if (!known) bad_class = true;
      }
      i = close + 2;
      continue;
    }
    // A backslash hides the next character, so "[\]]" ends at index 3.
    if (p[i] == '\\' && i + 1 < p.size()) ++i;
    ++i;
  }
  return i < p.size() ? i : std::string_view::npos;
}

}  // namespace

Result<GlobPattern> GlobPattern::compile(std::string_view pattern) {
  bool literal = true;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    switch (pattern[i]) {
      case '\\':
        if (i + 1 == pattern.size()) return error(pattern, "trailing backslash");
        literal = false;
        // Skipping the escaped character keeps "\[" or "\*" from being read as syntax; any escape
        // makes the pattern non-literal, because equality would compare the backslash too.
        ++i;
        break;
      case '*':
      case '?':
        literal = false;
        break;
      case '[': {
        bool bad_class = false;
        const auto end = bracket_end(pattern, i, bad_class);
        if (end == std::string_view::npos) return error(pattern, "unterminated bracket expression");
        if (bad_class) return error(pattern, "unknown character class");
        literal = false;
        // i lands on the closing ']' and the loop's ++i steps past it.
        i = end;
        break;
      }
      default:
        break;
    }
  }
  if (pattern.find('\0') != std::string_view::npos) return error(pattern, "NUL character");
  return GlobPattern(std::string(pattern), literal);
}

bool GlobPattern::matches(std::string_view text) const {
  if (literal_) return text == pattern_;
  // fnmatch takes C strings, so a NUL would cut the text short; such text never matches.
  if (text.find('\0') != std::string_view::npos) return false;
  // No FNM_PATHNAME ("*" crosses "/"), no FNM_PERIOD (a leading "." is ordinary), no FNM_CASEFOLD.
  return fnmatch(pattern_.c_str(), std::string(text).c_str(), 0) == 0;
}

}  // namespace corvanta::fw
