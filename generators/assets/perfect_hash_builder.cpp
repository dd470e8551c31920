/*
 * Builds a hash-and-displace perfect hash at build time. Keys are hashed with a seed and grouped
 * into buckets of about five. Each bucket, largest first, gets the first displacement pair (d1,
 * d2) that sends all of its keys to distinct free slots among n slots. If any bucket cannot be
 * placed, the next seed from a fixed pseudo-random sequence is tried, up to 1000 times; the
 * sequence starts from a constant, so the same keys give the same layout. Hashing, splitting and
 * slot choice all come from fw, so any lookup must use those same functions.
 */
#include "perfect_hash_builder.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>
#include <unordered_set>

namespace corvanta::generators {
namespace {

// Average keys per bucket: small tables get few displacement pairs, and each bucket still finds a
// free pair quickly.
constexpr std::size_t keys_per_bucket = 5;
constexpr int max_seed_attempts = 1000;

// Advances the caller's state by a fixed increment and scrambles it, so successive calls yield
// different seeds.
std::uint64_t next_seed(std::uint64_t& state) {
  state += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Places every bucket, largest first, at the first displacement pair whose slots are all free.
bool try_seed(std::uint64_t seed, std::span<const std::string_view> keys, PerfectHashLayout& layout) {
  const std::size_t n = keys.size();
  // Rounded-up division: 12 keys give 3 buckets. The caller guarantees n is at least 1.
  const std::size_t bucket_count = (n + keys_per_bucket - 1) / keys_per_bucket;
  std::vector<fw::PerfectHashCodes> codes;
  codes.reserve(n);
  std::vector<std::vector<std::size_t>> buckets(bucket_count);
  for (std::size_t i = 0; i < n; ++i) {
    codes.push_back(fw::split_perfect_hash(fw::perfect_hash_key(seed, keys[i])));
    buckets[codes.back().bucket % bucket_count].push_back(i);
  }
  std::vector<std::size_t> order(bucket_count);
  std::iota(order.begin(), order.end(), 0);
  // Large buckets have the most constraints, so they are placed while most slots are still free.
  // stable_sort keeps equal-sized buckets in index order, which keeps the result deterministic.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

  constexpr std::size_t empty = static_cast<std::size_t>(-1);
  std::vector<std::size_t> slot_keys(n, empty);
  std::vector<fw::Displacement> displacements(bucket_count);
  std::vector<std::size_t> slots;
  for (std::size_t bucket : order) {
    bool placed = false;
    // Up to n × n pairs are tried per bucket. An empty bucket matches at once with {0, 0}, since
    // zero slots are needed.
    for (std::uint32_t d1 = 0; d1 < n && !placed; ++d1) {
      for (std::uint32_t d2 = 0; d2 < n && !placed; ++d2) {
        const fw::Displacement d{d1, d2};
        slots.clear();
        for (std::size_t key : buckets[bucket]) {
          const std::size_t slot = fw::perfect_hash_slot(codes[key], d, n);
          // Rejects a slot taken by an earlier bucket or by another key of this same bucket.
          if (slot_keys[slot] != empty || std::find(slots.begin(), slots.end(), slot) != slots.end()) break;
          slots.push_back(slot);
        }
        // An early break leaves slots shorter than the bucket, so this pair is skipped.
        if (slots.size() != buckets[bucket].size()) continue;
        for (std::size_t k = 0; k < slots.size(); ++k) slot_keys[slots[k]] = buckets[bucket][k];
        displacements[bucket] = d;
        placed = true;
      }
    }
    // One unplaceable bucket abandons the seed; layout is left untouched.
    if (!placed) return false;
  }
  // n keys in n distinct slots means every slot_keys entry is filled.
  layout = PerfectHashLayout{seed, std::move(displacements), std::move(slot_keys)};
  return true;
}

}  // namespace

PerfectHashLayout build_perfect_hash(std::span<const std::string_view> keys) {
  std::unordered_set<std::string_view> distinct(keys.begin(), keys.end());
  // Equal keys always hash to the same slot, so no seed could place them.
  if (distinct.size() != keys.size()) throw std::invalid_argument("perfect hash: duplicate keys");
  PerfectHashLayout layout;
  // No keys gives seed 0 and empty vectors.
  if (keys.empty()) return layout;
  std::uint64_t state = 0x436F7276616E7461ULL;
  for (int attempt = 0; attempt < max_seed_attempts; ++attempt) {
    if (try_seed(next_seed(state), keys, layout)) return layout;
  }
  throw std::runtime_error("perfect hash: no seed places all " + std::to_string(keys.size()) + " keys");
}

}  // namespace corvanta::generators
