// A table over a hand-made stream: every kind of damage gives nothing, never partial bytes.
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvanta/framework/embedded_assets.h"

namespace corvanta::fw {
namespace {

// Far larger than its stream, so decompression must grow the buffer past its first capacity.
std::vector<std::uint8_t> sample_content() {
  // The line texts repeat every 97 lines, so the stream shrinks to under half the size, as the
  // first test asserts.
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i % 97) + "\n";
  return {text.begin(), text.end()};
}

std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& plain) {
  // Sized to the encoder's worst case, so compression cannot run out of room; size goes in as the
  // capacity and comes back as the bytes written, which the resize keeps. Quality is 5 and the
  // window is 2^22 bytes.
  std::vector<std::uint8_t> stored(BrotliEncoderMaxCompressedSize(plain.size()));
  std::size_t size = stored.size();
  EXPECT_EQ(BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, plain.size(), plain.data(), &size, stored.data()),
            BROTLI_TRUE);
  stored.resize(size);
  return stored;
}

// One entry: a single-key map needs one displacement pair and has one slot.
constexpr Displacement one_pair[] = {{0, 0}};

// Wraps the stream as the single entry of a one-key map and returns the decompressed bytes, or
// nothing.
std::optional<std::vector<std::uint8_t>> lookup(const std::vector<std::uint8_t>& stored) {
  const AssetEntry entries[] = {{"/a.txt", stored}};
  const EmbeddedAssetTable table(AssetEntryMap{7, one_pair, entries}, {}, {});
  return table.find_asset("/a.txt");
}

TEST(DamagedStream, IntactStreamDecompressesWhole) {
  const auto plain = sample_content();
  const auto stored = compress(plain);
  ASSERT_LT(stored.size() * 2, plain.size());
  EXPECT_EQ(lookup(stored), plain);
}

// Trailing bytes after a complete stream count as damage, so decoding must end exactly at the last
// stored byte.
TEST(DamagedStream, GivesNothing) {
  const auto stored = compress(sample_content());
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"cut in half", {stored.begin(), stored.begin() + static_cast<long>(stored.size() / 2)}});
  cases.push_back({"last byte missing", {stored.begin(), stored.end() - 1}});
  auto trailing = stored;
  trailing.push_back(0);
  cases.push_back({"bytes after the end", trailing});
  auto reserved = stored;
  reserved[0] = 0x11;  // window bits code with the reserved large-window marker
  cases.push_back({"bad header", reserved});
  cases.push_back({"not brotli", {'h', 'e', 'l', 'l', 'o', ',', ' ', 'w', 'o', 'r', 'l', 'd'}});
  for (const Case& c : cases) {
    EXPECT_FALSE(lookup(c.bytes).has_value()) << c.name;
  }
}

// With no displacements the entry cannot be reached: both the asset and its page hashes come back
// empty.
TEST(DamagedStream, MapWithoutDisplacementsIsEmpty) {
  const auto stored = compress(sample_content());
  const AssetEntry entries[] = {{"/a.txt", stored}};
  const EmbeddedAssetTable table(AssetEntryMap{7, {}, entries}, {}, {});
  EXPECT_FALSE(table.find_asset("/a.txt").has_value());
  EXPECT_TRUE(table.content_policy_hashes("/a.txt").empty());
}

// The global script hash comes first and the page's own style hash after it. A page without an
// entry gets only the global hash, and a policy entry is not an asset.
TEST(DamagedStream, PageHashesFollowTheGlobalOnes) {
  constexpr ContentPolicyHash global[] = {{ContentPolicyKind::script, "'sha256-global'"}};
  constexpr ContentPolicyHash own[] = {{ContentPolicyKind::style, "'sha256-own'"}};
  const PageContentPolicy pages[] = {{"/index.html", own}};
  const EmbeddedAssetTable table(AssetEntryMap{}, global, PageContentPolicyMap{3, one_pair, pages});
  const auto hashes = table.content_policy_hashes("/index.html");
  ASSERT_EQ(hashes.size(), 2u);
  EXPECT_EQ(hashes[0].source, "'sha256-global'");
  EXPECT_EQ(hashes[1].kind, ContentPolicyKind::style);
  EXPECT_EQ(hashes[1].source, "'sha256-own'");
  EXPECT_EQ(table.content_policy_hashes("/other.html").size(), 1u);
  EXPECT_FALSE(table.find_asset("/index.html").has_value());
}

}  // namespace
}  // namespace corvanta::fw
