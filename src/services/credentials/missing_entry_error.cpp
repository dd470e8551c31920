/*
 * Decides by text alone: the error is lowered with full_lowercase and searched for any of six
 * marker phrases.
 */
#include "services/credentials/missing_entry_error.h"

#include <array>
#include <string>

#include "services/credentials/email_normalization.h"

namespace corvanta::services {

bool is_missing_entry_error(std::string_view text) {
  static constexpr std::array<std::string_view, 6> kMarks = {"no entry",       "not found",      "no such",
                                                             "item not found", "matching entry", "secure storage"};
  const std::string lowered = full_lowercase(text);
  for (const auto mark : kMarks) {
    // Matching is by substring, so "Platform secure storage failure: ..." counts through "secure
    // storage".
    if (lowered.find(mark) != std::string::npos) return true;
  }
  return false;
}

}  // namespace corvanta::services
