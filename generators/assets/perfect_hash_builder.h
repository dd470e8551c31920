// Chooses the seed and displacements of a PerfectHashMap for a fixed set of keys, at build time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "corvanta/framework/perfect_hash.h"

namespace corvanta::generators {

struct PerfectHashLayout {
  std::uint64_t seed = 0;
  std::vector<fw::Displacement> displacements;  // empty for no keys
  std::vector<std::size_t> slot_keys;           // slot_keys[slot] = index of the key stored there
};

// Deterministic: the same keys always give the same layout. Throws std::invalid_argument on
// duplicate keys and std::runtime_error if no seed works (not expected for distinct keys).
PerfectHashLayout build_perfect_hash(std::span<const std::string_view> keys);

}  // namespace corvanta::generators
