// The URL Standard's percent-encode sets, shared by the URL parser and URL patterns.
#pragma once

#include <string>
#include <string_view>

namespace corvanta::fw::percent {

// A byte outside printable ASCII is in every set; each set adds its own characters.
inline bool c0_control(unsigned char c) { return c < 0x20 || c > 0x7e; }
inline bool fragment(unsigned char c) {
  return c0_control(c) || c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
}
inline bool query(unsigned char c) {
  return c0_control(c) || c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
}
inline bool special_query(unsigned char c) { return query(c) || c == '\''; }
inline bool path(unsigned char c) { return query(c) || c == '?' || c == '`' || c == '{' || c == '}'; }
inline bool userinfo(unsigned char c) {
  return path(c) || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' || (c >= '[' && c <= '^') ||
         c == '|';
}

using EncodeSet = bool (*)(unsigned char);

inline void encode_into(std::string& out, std::string_view text, EncodeSet in_set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (in_set(c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    } else {
      out += ch;
    }
  }
}

inline std::string encode(std::string_view text, EncodeSet in_set) {
  std::string out;
  out.reserve(text.size());
  encode_into(out, text, in_set);
  return out;
}

}  // namespace corvanta::fw::percent
