#include "corvanta/framework/xml_characters.h"

namespace corvanta::fw {

// UTF-8 never uses bytes below 0x80 inside a longer sequence, so both kinds show up byte by byte: a
// control as one byte, U+FFFE and U+FFFF as EF BF BE and EF BF BF.
Status check_xml_characters(std::string_view utf8) {
  auto byte_at = [&](std::size_t i) { return i < utf8.size() ? static_cast<unsigned char>(utf8[i]) : 0u; };
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned byte = byte_at(i);
    const bool control = byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
    const bool noncharacter = byte == 0xEF && byte_at(i + 1) == 0xBF && (byte_at(i + 2) | 1u) == 0xBF;
    if (control || noncharacter) return Error{"the document holds a character that XML does not allow"};
  }
  return {};
}

}  // namespace corvanta::fw
