// Conversions between our UTF-16 texts, the Windows API's wide texts and blob bytes, for the tests.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta::windows_tests {

inline std::wstring wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

inline std::u16string narrowed(LPCWSTR text) {
  if (text == nullptr) return {};
  const std::wstring_view view(text);
  return std::u16string(view.begin(), view.end());
}

inline std::vector<std::uint8_t> utf16le(const std::u16string& text) {
  std::vector<std::uint8_t> bytes;
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xff));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return bytes;
}

}  // namespace corvanta::windows_tests
