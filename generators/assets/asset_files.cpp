/*
 * Gathers the front-end files for embedding. It walks a folder recursively, reads each regular
 * file whole, and compresses each into one brotli stream at maximum quality. It returns the files
 * sorted by key, so the output does not depend on directory iteration order. sha256_source
 * separately formats a digest of some content as a quoted "'sha256-…'" text.
 */
#include "asset_files.h"

#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace corvanta::generators {
namespace {

constexpr int brotli_window_bits = 22;

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The buffer is sized from file_size before reading; a short read fails the stream and throws.
  std::vector<std::uint8_t> bytes(std::filesystem::file_size(path));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    throw std::runtime_error("cannot read " + path.string());
  }
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> compress_brotli(std::span<const std::uint8_t> plain) {
  // Capacity is the encoder's worst-case bound. stored_size goes in as that capacity and comes
  // back as the written length, which the resize trims to. A zero bound is treated as a failure.
  std::vector<std::uint8_t> stored(BrotliEncoderMaxCompressedSize(plain.size()));
  std::size_t stored_size = stored.size();
  if (stored.empty() || BrotliEncoderCompress(BROTLI_MAX_QUALITY, brotli_window_bits, BROTLI_MODE_GENERIC, plain.size(),
                                              plain.data(), &stored_size, stored.data()) != BROTLI_TRUE) {
    throw std::runtime_error("brotli compression failed");
  }
  stored.resize(stored_size);
  return stored;
}

std::string sha256_source(std::span<const std::uint8_t> content) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digest_size = 0;
  if (EVP_Digest(content.data(), content.size(), digest, &digest_size, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  // Base64 needs 4 characters per 3 bytes rounded up, plus one for the zero EVP_EncodeBlock
  // appends. For the 32-byte SHA-256 digest that is 44 + 1 = 45, and the resize drops the zero.
  std::string base64(4 * ((digest_size + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), digest, static_cast<int>(digest_size));
  base64.resize(static_cast<std::size_t>(written));
  return "'sha256-" + base64 + "'";
}

std::vector<AssetFile> read_asset_files(const std::filesystem::path& folder) {
  std::vector<AssetFile> files;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
    if (!item.is_regular_file()) continue;
    AssetFile file;
    file.key = '/';
    // For folder/css/app.css the key becomes "/css/app.css"; generic_string uses forward slashes
    // on every platform.
    file.key += item.path().lexically_relative(folder).generic_string();
    file.plain = read_file(item.path());
    file.stored = compress_brotli(file.plain);
    files.push_back(std::move(file));
  }
  // Keys are unique relative paths, so this gives a total order.
  std::sort(files.begin(), files.end(), [](const AssetFile& a, const AssetFile& b) { return a.key < b.key; });
  return files;
}

}  // namespace corvanta::generators
