// A perfect-hash map fixed at build time ("hash and displace"): a seed, one displacement pair per
// bucket and the entries in slot order. A lookup costs one hash, one displacement read and one key
// comparison; nothing is built at run time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace corvanta::fw {

struct Displacement {
  std::uint32_t d1 = 0;
  std::uint32_t d2 = 0;
};

// The three numbers a key's hash contributes: `bucket` picks the displacement pair, `f1` and `f2`
// combine with it into the slot.
struct PerfectHashCodes {
  std::uint32_t bucket;
  std::uint32_t f1;
  std::uint32_t f2;
};

namespace perfect_hash_detail {

constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ULL;

constexpr std::uint64_t finalize(std::uint64_t x) noexcept {
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDULL;
  x ^= x >> 33;
  x *= 0xC4CEB9FE1A85EC53ULL;
  x ^= x >> 33;
  return x;
}

// Little-endian on every host, so a table built on one machine finds its keys on another.
constexpr std::uint64_t load_le(const char* p, std::size_t n) noexcept {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < n; ++i) {
    word |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  }
  return word;
}

}  // namespace perfect_hash_detail

constexpr std::uint64_t perfect_hash_key(std::uint64_t seed, std::string_view key) noexcept {
  using namespace perfect_hash_detail;
  std::uint64_t h = seed ^ (static_cast<std::uint64_t>(key.size()) * multiplier);
  const char* p = key.data();
  std::size_t n = key.size();
  for (; n >= 8; p += 8, n -= 8) {
    h = (h ^ load_le(p, 8)) * multiplier;
    h ^= h >> 29;
  }
  h ^= load_le(p, n);
  return finalize(h);
}

constexpr PerfectHashCodes split_perfect_hash(std::uint64_t h) noexcept {
  const std::uint64_t second = (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ULL;
  return {static_cast<std::uint32_t>(h >> 32), static_cast<std::uint32_t>(h), static_cast<std::uint32_t>(second >> 32)};
}

// The slot of a key with these codes under `d`; unsigned 32-bit arithmetic wraps by design.
constexpr std::size_t perfect_hash_slot(const PerfectHashCodes& codes, Displacement d, std::size_t slot_count) noexcept {
  const std::uint32_t mixed = d.d2 + codes.f1 * d.d1 + codes.f2;
  return static_cast<std::size_t>(mixed % static_cast<std::uint32_t>(slot_count));
}

// `Entry` has a member `key` (std::string_view).
template <class Entry>
struct PerfectHashMap {
  std::uint64_t seed = 0;
  std::span<const Displacement> displacements;
  std::span<const Entry> entries;  // in slot order

  const Entry* find(std::string_view key) const noexcept {
    if (displacements.empty() || entries.empty()) return nullptr;
    const PerfectHashCodes codes = split_perfect_hash(perfect_hash_key(seed, key));
    const Displacement d = displacements[codes.bucket % displacements.size()];
    const Entry& entry = entries[perfect_hash_slot(codes, d, entries.size())];
    if (entry.key.size() != key.size() || entry.key != key) return nullptr;
    return &entry;
  }
};

}  // namespace corvanta::fw
