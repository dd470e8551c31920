// The generated table against the front-end folder it was built from.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "corvanta/config/embedded_asset_data.h"

namespace corvanta::fw {
namespace {

// One table for the whole file, built on first use and kept alive by the function-local static.
const EmbeddedAssetTable& table() {
  static const auto instance = config::make_embedded_asset_table();
  return *instance;
}

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Counts occurrences that may overlap, since each search resumes one past the last hit; for
// example, "aa" in "aaa" counts 2.
std::size_t count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

TEST(EmbeddedAssetTable, SplashPageHasItsExactStructure) {
  const auto page = table().find_asset("/splashscreen.html");
  ASSERT_TRUE(page.has_value());
  const std::string html = text_of(*page);
  EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\r\n"));
  // Equal counts mean no newline appears without a CR before it.
  EXPECT_EQ(count(html, "\n"), count(html, "\r\n")) << "every line ends in CR LF";
  for (const char* part : {"<html lang=\"en\">", "<meta charset=\"utf-8\" />", "<title>Launching Velmo</title>",
                           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\" />",
                           "color-scheme: dark;", "background: #212121;", "min-height: 100vh;",
                           "border-radius: 28px;", ".logo-frame img {"}) {
    EXPECT_THAT(html, testing::HasSubstr(part));
  }
  EXPECT_EQ(count(html, "<style>"), 1u);
  // Counting opening braces stands for counting style rules, so a brace anywhere else in the page
  // would break this check.
  EXPECT_EQ(count(html, "{"), 4u) << "four style rules";
  EXPECT_EQ(count(html, "<div"), 1u);
  EXPECT_EQ(count(html, "<img"), 1u);
  EXPECT_THAT(html, testing::HasSubstr(
                        "<div class=\"logo-frame\"><img src=\"./splash-icon.png\" alt=\"Velmo logo\" /></div>"));
  EXPECT_EQ(count(html, "<script"), 0u);
  EXPECT_EQ(count(html, "<link"), 0u);
}

// Decodes the stored PNG with libpng's simplified API. The header must give 1024 by 1024 RGBA,
// then the pixels are read so alpha can be sampled at the corners and near the centre.
TEST(EmbeddedAssetTable, SplashImageIsA1024SquareRgbaPng) {
  const auto png = table().find_asset("/splash-icon.png");
  ASSERT_TRUE(png.has_value());
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_memory(&image, png->data(), png->size()), 0) << image.message;
  EXPECT_EQ(image.width, 1024u);
  EXPECT_EQ(image.height, 1024u);
  EXPECT_EQ(image.format, static_cast<png_uint_32>(PNG_FORMAT_RGBA));
  // Reading in RGBA keeps four bytes per pixel, which the alpha index below relies on.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0) << image.message;
  const auto alpha = [&](std::size_t x, std::size_t y) { return pixels[(y * 1024 + x) * 4 + 3]; };
  EXPECT_EQ(alpha(0, 0), 0) << "transparent canvas";
  EXPECT_EQ(alpha(1023, 1023), 0);
  EXPECT_EQ(alpha(380, 380), 255) << "the logo near the centre";
}

// Keys must match byte for byte: a missing leading slash, other case, a trailing slash or space, a
// prefix, an empty or root key, or a shortened extension all miss.
TEST(EmbeddedAssetTable, KeysThatAreNotExactlyAnEntryGiveNothing) {
  for (const char* key : {"splashscreen.html", "/Splashscreen.html", "/splashscreen.html/", "/assets", "", "/",
                          "/splashscreen.htm", "/splash-icon.png "}) {
    EXPECT_FALSE(table().find_asset(key).has_value()) << '"' << key << '"';
  }
  // A length of 19 keeps the trailing NUL in the view, so a key that equals an entry only up to an
  // embedded NUL must also miss.
  EXPECT_FALSE(table().find_asset(std::string_view("/splashscreen.html\0", 19)).has_value());
}

// Builds a policy source from the SHA-256 of the bytes: 32 digest bytes give 44 base64 characters,
// and the quotes and sha256- prefix bring the total to 53.
std::string sha256_source(const std::vector<std::uint8_t>& content) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(content.data(), content.size(), digest, &size, EVP_sha256(), nullptr);
  // 64 characters leave room for the 44 written plus the NUL EVP_EncodeBlock appends; its return
  // value trims the string back to 44.
  std::string base64(64, '\0');
  base64.resize(static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), digest,
                                                         static_cast<int>(size))));
  return "'sha256-" + base64 + "'";
}

// Takes the last entry under /assets/ ending in .js. Every key, including empty, missing and
// non-HTML ones, must get that script's hash as its only source, matched against a hash computed
// here.
TEST(EmbeddedAssetTable, EveryPageGetsTheOneScriptHashOfTheBundle) {
  const AssetEntry* bundle = nullptr;
  for (const AssetEntry& entry : table().asset_entries()) {
    if (entry.key.starts_with("/assets/") && entry.key.ends_with(".js")) bundle = &entry;
  }
  ASSERT_NE(bundle, nullptr);
  const auto script = table().find_asset(bundle->key);
  ASSERT_TRUE(script.has_value());

  for (const char* key : {"/splashscreen.html", "/index.html", "/logo.png", "", "/missing.html"}) {
    const auto hashes = table().content_policy_hashes(key);
    ASSERT_EQ(hashes.size(), 1u) << key;
    EXPECT_EQ(hashes[0].kind, ContentPolicyKind::script);
    EXPECT_EQ(hashes[0].source.size(), 53u);
    EXPECT_EQ(hashes[0].source, sha256_source(*script));
  }
}

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedAssetTable, EntriesAreTheTwelveFilesOfTheFrontEndFolder) {
  // The folder comes from a compile-time definition.
  const std::filesystem::path folder = CORVANTA_DIST_DIR;
  std::set<std::string> on_disk;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
    // Paths are made relative with forward slashes and a leading slash, the same form as entry
    // keys; for example, assets/x.css becomes /assets/x.css.
    if (item.is_regular_file()) on_disk.insert('/' + item.path().lexically_relative(folder).generic_string());
  }
  const auto entries = table().asset_entries();
  ASSERT_EQ(entries.size(), 12u);
  std::set<std::string> keys;
  for (const AssetEntry& entry : entries) {
    keys.insert(std::string(entry.key));
    const auto plain = table().find_asset(entry.key);
    ASSERT_TRUE(plain.has_value()) << entry.key;
    // substr(1) drops the leading slash so the key joins the folder as a relative path.
    EXPECT_EQ(*plain, read_file(folder / std::string(entry.key.substr(1)))) << entry.key;
  }
  // Set equality catches files missing from the table as well as entries with no file.
  EXPECT_EQ(keys, on_disk);
}

// Four threads each look the PNG up 20 times. Each thread writes only its own counter, and every
// result must equal a whole decompressed copy.
TEST(EmbeddedAssetTable, LookupsFromSeveralThreadsAtOnceGiveWholeFiles) {
  const auto expected = table().find_asset("/splash-icon.png");
  ASSERT_TRUE(expected.has_value());
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < mismatches.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) mismatches[t] += table().find_asset("/splash-icon.png") != expected;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace corvanta::fw
