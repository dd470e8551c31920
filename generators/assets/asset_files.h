// The files of the front-end folder, each compressed whole into one brotli stream.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace corvanta::generators {

struct AssetFile {
  std::string key;  // "/" + path below the folder, "/" between folder names
  std::vector<std::uint8_t> plain;
  std::vector<std::uint8_t> stored;
};

// Every regular file below `folder`, sorted by key. Throws std::runtime_error on a read or
// compression failure.
std::vector<AssetFile> read_asset_files(const std::filesystem::path& folder);

// One brotli stream with a 22-bit window.
std::vector<std::uint8_t> compress_brotli(std::span<const std::uint8_t> plain);

// "'sha256-" + standard Base64 of the SHA-256 digest + "'".
std::string sha256_source(std::span<const std::uint8_t> content);

}  // namespace corvanta::generators
