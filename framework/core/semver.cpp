/*
 * Parses and prints semantic versions. parse strips build metadata at the first '+', then
 * pre-release at the first '-' of what remains, and requires exactly three dot-separated numbers
 * in the rest. Each piece is checked as it is read, and every error quotes the whole input text.
 * Because numbers cannot carry leading zeros and identifiers are kept verbatim, to_string gives
 * back exactly the text parse accepted.
 */
#include "corvanta/framework/semver.h"

#include <algorithm>

namespace corvanta::fw {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

Error error(std::string_view text, std::string_view why) {
  return Error{"invalid semantic version '" + std::string(text) + "': " + std::string(why)};
}

// A numeric identifier: "0" or digits without a leading zero, within 64 bits.
Result<std::uint64_t> parse_number(std::string_view part, std::string_view text, std::string_view name) {
  // Empty parts land here, so "1..3" fails as "minor version is not a number".
  if (part.empty() || !std::all_of(part.begin(), part.end(), is_digit)) {
    return error(text, std::string(name) + " is not a number");
  }
  // "0" passes but "01" fails.
  if (part.size() > 1 && part[0] == '0') return error(text, std::string(name) + " has a leading zero");
  std::uint64_t value = 0;
  for (char c : part) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Checks value * 10 + digit <= UINT64_MAX before computing it: "18446744073709551615" is
    // accepted, "18446744073709551616" rejected.
    if (value > (UINT64_MAX - digit) / 10) return error(text, std::string(name) + " is too large");
    value = value * 10 + digit;
  }
  return value;
}

// Dot-separated identifiers; numeric pre-release identifiers may not have leading zeros.
Result<std::vector<std::string>> parse_identifiers(std::string_view part, std::string_view text, bool pre_release) {
  std::vector<std::string> identifiers;
  const std::string_view name = pre_release ? "pre-release" : "build metadata";
  for (;;) {
    const auto dot = part.find('.');
    const std::string_view identifier = part.substr(0, dot);
    // Catches "1.0.0-", "1.0.0-a..b" and a trailing dot.
    if (identifier.empty()) return error(text, std::string(name) + " has an empty identifier");
    if (!std::all_of(identifier.begin(), identifier.end(), is_identifier_char)) {
      return error(text, std::string(name) + " has an invalid character");
    }
    // Only all-digit pre-release identifiers are checked, so "0a" and "0" pass while "01" fails;
    // build metadata may keep leading zeros.
    if (pre_release && identifier.size() > 1 && identifier[0] == '0' &&
        std::all_of(identifier.begin(), identifier.end(), is_digit)) {
      return error(text, "pre-release identifier has a leading zero");
    }
    identifiers.emplace_back(identifier);
    if (dot == std::string_view::npos) return identifiers;
    part.remove_prefix(dot + 1);
  }
}

std::string join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& part : parts) {
    if (!out.empty()) out += '.';
    out += part;
  }
  return out;
}

}  // namespace

Result<SemVer> SemVer::parse(std::string_view text) {
  SemVer version;
  std::string_view core = text;
  // '+' is split first, so "1.0.0+build-7" has no pre-release: its '-' sits in the metadata.
  if (auto plus = core.find('+'); plus != std::string_view::npos) {
    auto build = parse_identifiers(core.substr(plus + 1), text, false);
    if (!build) return build.error();
    version.buildMetadata = std::move(build).value();
    core = core.substr(0, plus);
  }
  // The first '-' splits, so "1.0.0-rc-1" has the single identifier "rc-1".
  if (auto dash = core.find('-'); dash != std::string_view::npos) {
    auto pre = parse_identifiers(core.substr(dash + 1), text, true);
    if (!pre) return pre.error();
    version.preRelease = std::move(pre).value();
    core = core.substr(0, dash);
  }
  const auto first = core.find('.');
  const auto second = first == std::string_view::npos ? first : core.find('.', first + 1);
  if (second == std::string_view::npos || core.find('.', second + 1) != std::string_view::npos) {
    return error(text, "expected MAJOR.MINOR.PATCH");
  }
  auto major = parse_number(core.substr(0, first), text, "major version");
  if (!major) return major.error();
  auto minor = parse_number(core.substr(first + 1, second - first - 1), text, "minor version");
  if (!minor) return minor.error();
  auto patch = parse_number(core.substr(second + 1), text, "patch version");
  if (!patch) return patch.error();
  version.major = major.value();
  version.minor = minor.value();
  version.patch = patch.value();
  return version;
}

std::string SemVer::to_string() const {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string&& at -O3.
  std::string out = std::to_string(major);
  out += '.';
  out += std::to_string(minor);
  out += '.';
  out += std::to_string(patch);
  if (!preRelease.empty()) {
    out += '-';
    out += join(preRelease);
  }
  if (!buildMetadata.empty()) {
    out += '+';
    out += join(buildMetadata);
  }
  return out;
}

}  // namespace corvanta::fw
