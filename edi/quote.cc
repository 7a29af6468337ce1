/*
 * Writes text as a double-quoted, escaped literal, decoding UTF-8 one code point at a time.
 * AppendQuoted copies printable ASCII itself and passes the rest to DecodeRune, whose result
 * decides between copying the bytes, a named escape and a hex escape. The decoded size also moves
 * the loop on, so a malformed sequence costs one byte and decoding resumes at the next.
 */
#include "edi/quote.h"

#include "edi/printable_runes.h"

namespace edi {

DecodedRune DecodeRune(std::string_view s) {
  constexpr DecodedRune kBad{0xFFFD, 1, false};
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c0 = b(0);
  if (c0 < 0x80) return {c0, 1, true};
  int n;
  char32_t r;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  // C0 and C1 are left out because they could only start overlong forms of values below 0x80.
  if (c0 >= 0xC2 && c0 <= 0xDF) {
    n = 2, r = c0 & 0x1F;
  } else if (c0 >= 0xE0 && c0 <= 0xEF) {
    n = 3, r = c0 & 0x0F;
    if (c0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (c0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (c0 >= 0xF0 && c0 <= 0xF4) {
    n = 4, r = c0 & 0x07;
    if (c0 == 0xF0) lo = 0x90;
    if (c0 == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
  } else {
    return kBad;
  }
  // Must come before the reads below, which index s unchecked.
  if (s.size() < static_cast<std::size_t>(n)) return kBad;
  if (b(1) < lo || b(1) > hi) return kBad;
  // Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
  r = (r << 6) | (b(1) & 0x3F);
  for (int i = 2; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return kBad;
    r = (r << 6) | (b(i) & 0x3F);
  }
  return {r, n, true};
}

void AppendQuoted(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  auto hex = [&](char32_t v, int digits) {
    for (int i = digits - 1; i >= 0; --i) out.push_back(kHex[(v >> (4 * i)) & 0xF]);
  };
  out.push_back('"');
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7F) {  // the common case: printable ASCII
      if (c == '"' || c == '\\') out.push_back('\\');
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    DecodedRune d = DecodeRune(s.substr(i));
    if (!d.valid) {
      out += "\\x";
      // Prints the raw byte c, since d.rune is U+FFFD here.
      hex(c, 2);
    } else if (IsPrintableRune(d.rune)) {
      out.append(s.substr(i, d.size));
    } else {
      switch (d.rune) {
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        default:
          // Control characters without a named escape, and 0x7F.
          if (d.rune < 0x80) {
            out += "\\x", hex(d.rune, 2);
          } else if (d.rune < 0x10000) {
            out += "\\u", hex(d.rune, 4);
          } else {
            out += "\\U", hex(d.rune, 8);
          }
      }
    }
    i += d.size;
  }
  out.push_back('"');
}

}  // namespace edi
