/*
 * Cuts UTF-8 text to kNotificationTextLimit characters by counting the bytes that start a
 * character, adding an ellipsis only when more text follows.
 */
#include "notification_text_bound.h"

namespace corvanta::linux_platform {

std::string bounded_notification_text(std::string_view utf8) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // Continuation bytes have the form 10xxxxxx.
    const bool starts_character = (static_cast<unsigned char>(utf8[i]) & 0xC0u) != 0x80u;
    if (!starts_character) continue;
    // A character start found after the limit means text remains, so the cut falls before it and
    // never splits a character.
    if (characters == kNotificationTextLimit) return std::string(utf8.substr(0, i)) + "\u2026";
    ++characters;
  }
  return std::string(utf8);
}

}  // namespace corvanta::linux_platform
