// The web assets carried inside the executable: one brotli stream per file of the front-end folder,
// found through a perfect-hash map, with the content-security-policy hashes of the pages.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "corvanta/framework/perfect_hash.h"

namespace corvanta::fw {

struct AssetEntry {
  std::string_view key;                 // "/" + path below the front-end folder, e.g. "/splashscreen.html"
  std::span<const std::uint8_t> stored;  // the whole file as one brotli stream
};

enum class ContentPolicyKind : std::uint8_t { script, style };

struct ContentPolicyHash {
  ContentPolicyKind kind;
  std::string_view source;  // "'sha256-" + Base64 digest + "'"
};

// One HTML page's own policy hashes.
struct PageContentPolicy {
  std::string_view key;
  std::span<const ContentPolicyHash> hashes;
};

using AssetEntryMap = PerfectHashMap<AssetEntry>;
using PageContentPolicyMap = PerfectHashMap<PageContentPolicy>;

// The framework's asset provider: a small record pointing into constant data. Safe to use from any
// number of threads at once; every answer is a fresh buffer.
class EmbeddedAssetTable {
 public:
  constexpr EmbeddedAssetTable(AssetEntryMap entries, std::span<const ContentPolicyHash> global_hashes,
                               PageContentPolicyMap page_hashes) noexcept
      : entries_(entries), global_hashes_(global_hashes), page_hashes_(page_hashes) {}

  // The plain bytes of the entry whose key equals `key` byte for byte; nothing when there is no such
  // entry or its stream does not decompress.
  std::optional<std::vector<std::uint8_t>> find_asset(std::string_view key) const;
  // The global hashes followed by the page's own.
  std::vector<ContentPolicyHash> content_policy_hashes(std::string_view page_key) const;
  // Every entry in table order, still compressed.
  std::span<const AssetEntry> asset_entries() const noexcept { return entries_.entries; }
  // The table needs no preparation.
  void setup() const noexcept {}

 private:
  AssetEntryMap entries_;
  std::span<const ContentPolicyHash> global_hashes_;
  PageContentPolicyMap page_hashes_;
};

}  // namespace corvanta::fw
