/*
 * Serves assets stored Brotli-compressed in a key-indexed table, decoding each one afresh on every
 * lookup, and gives a page's content-policy hashes as the global list followed by that page's own.
 */
#include "corvanta/framework/embedded_assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>
#include <new>

namespace corvanta::fw {
namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const noexcept { BrotliDecoderDestroyInstance(state); }
};

// One whole stream into a buffer whose first capacity is the stored size. Partial output is never
// handed out: any decoder error, a truncated stream or bytes after its end give nothing.
std::optional<std::vector<std::uint8_t>> decompress_stream(std::span<const std::uint8_t> stored) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  // A failed creation is thrown as memory exhaustion, unlike a bad stream, which only yields
  // nothing.
  if (!decoder) throw std::bad_alloc();

  std::vector<std::uint8_t> plain(stored.size());
  std::size_t available_in = stored.size();
  const std::uint8_t* next_in = stored.data();
  std::size_t written = 0;
  for (;;) {
    std::size_t available_out = plain.size() - written;
    std::uint8_t* next_out = plain.data() + written;
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // Recomputed from the output space left, since the decoder advances next_out itself.
    written = plain.size() - available_out;
    if (result == BROTLI_DECODER_RESULT_SUCCESS) {
      if (available_in != 0) return std::nullopt;
      plain.resize(written);
      return plain;
    }
    // NEEDS_MORE_INPUT lands here: the input ran out before the stream ended.
    if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return std::nullopt;
    // Doubles with a floor of 256: a 100-byte asset that decodes to 450 bytes grows 100, 200, 400,
    // 800, then is cut to 450.
    plain.resize(std::max<std::size_t>(plain.size() * 2, 256));
  }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EmbeddedAssetTable::find_asset(std::string_view key) const {
  const AssetEntry* entry = entries_.find(key);
  if (entry == nullptr) return std::nullopt;
  return decompress_stream(entry->stored);
}

std::vector<ContentPolicyHash> EmbeddedAssetTable::content_policy_hashes(std::string_view page_key) const {
  // An unknown page key still gets the global hashes.
  std::vector<ContentPolicyHash> hashes(global_hashes_.begin(), global_hashes_.end());
  if (const PageContentPolicy* page = page_hashes_.find(page_key)) {
    hashes.insert(hashes.end(), page->hashes.begin(), page->hashes.end());
  }
  return hashes;
}

}  // namespace corvanta::fw
