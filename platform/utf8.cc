/*
 * Validates and counts UTF-8 by stepping through it with DecodeRune, with a shortcut for ASCII
 * bytes.
 */
#include "platform/utf8.h"

namespace platform {

bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    DecodedRune d = DecodeRune(s, i);
    // Size matters: an encoded U+FFFD is valid and has size 3.
    if (d.rune == kRuneError && d.size == 1) return false;
    i += d.size;
  }
  return true;
}

size_t RuneCount(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    i += c < 0x80 ? 1 : DecodeRune(s, i).size;
  }
  return n;
}

}  // namespace platform
