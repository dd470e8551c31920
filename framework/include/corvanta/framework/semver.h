// Semantic versions (Semantic Versioning 2.0.0): MAJOR.MINOR.PATCH with optional pre-release and build
// identifiers, printed back exactly as parsed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "corvanta/framework/result.h"

namespace corvanta::fw {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> preRelease;     // identifiers after "-", in order
  std::vector<std::string> buildMetadata;  // identifiers after "+", in order

  static Result<SemVer> parse(std::string_view text);
  std::string to_string() const;

  bool operator==(const SemVer&) const = default;
};

}  // namespace corvanta::fw
