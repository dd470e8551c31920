/*
 * Makes the per-process invoke key and writes it into page scripts in place of the placeholder.
 */
#include "invoke_key.h"

#include <array>
#include <cstdio>
#include <random>

namespace corvanta::fw {

std::string make_invoke_key() {
  std::random_device device;
  std::string key;
  // Four chunks of eight lowercase hex digits give a 32-character key; each chunk needs a ninth
  // char for the terminator that snprintf writes.
  for (int i = 0; i < 4; ++i) {
    std::array<char, 9> chunk{};
    std::snprintf(chunk.data(), chunk.size(), "%08x", static_cast<unsigned>(device()));
    key += chunk.data();
  }
  return key;
}

std::string with_invoke_key(std::string_view script, const std::string& key) {
  std::string result;
  result.reserve(script.size());
  std::size_t start = 0;
  for (auto found = script.find(kInvokeKeyPlaceholder); found != std::string_view::npos;
       found = script.find(kInvokeKeyPlaceholder, start)) {
    result.append(script.substr(start, found - start));
    result.append(key);
    start = found + kInvokeKeyPlaceholder.size();
  }
  // The text after the last placeholder is copied as is, so a script with no placeholder comes
  // back unchanged.
  result.append(script.substr(start));
  return result;
}

}  // namespace corvanta::fw
