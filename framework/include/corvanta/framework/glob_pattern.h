// Unix-shell glob patterns matched against a whole text: "*" crosses "/", a leading "." needs no
// literal match, letter case counts.
#pragma once

#include <string>
#include <string_view>

#include "corvanta/framework/result.h"

namespace corvanta::fw {

class GlobPattern {
 public:
  // Fails on a malformed pattern: an unterminated bracket expression, an unknown character class or
  // a trailing backslash.
  static Result<GlobPattern> compile(std::string_view pattern);

  bool matches(std::string_view text) const;
  const std::string& text() const { return pattern_; }

 private:
  GlobPattern(std::string pattern, bool literal) : pattern_(std::move(pattern)), literal_(literal) {}

  std::string pattern_;
  bool literal_;  // no special characters: a plain comparison, without fnmatch
};

}  // namespace corvanta::fw
