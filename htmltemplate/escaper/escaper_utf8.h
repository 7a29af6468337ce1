// UTF-8 decoding as the escapers need it: each invalid byte reads as one
// U+FFFD of width 1, so that escapers can keep or replace the original bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace htmltemplate::utf8 {

inline constexpr char32_t kRuneError = 0xFFFD;

struct Rune {
  char32_t r;
  int width;  // bytes read, >= 1 unless the input was empty
};

// Decodes the rune at the start of s. Invalid, overlong, surrogate and
// truncated sequences give {kRuneError, 1}; empty input gives {kRuneError, 0}.
inline Rune Decode(std::string_view s) {
  if (s.empty()) return {kRuneError, 0};
  auto b = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  uint8_t c0 = b(0);
  if (c0 < 0x80) return {c0, 1};
  auto cont = [&](size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
  if (c0 >= 0xC2 && c0 <= 0xDF) {
    if (!cont(1)) return {kRuneError, 1};
    return {static_cast<char32_t>(((c0 & 0x1F) << 6) | (b(1) & 0x3F)), 2};
  }
  if (c0 >= 0xE0 && c0 <= 0xEF) {
    if (!cont(1) || !cont(2)) return {kRuneError, 1};
    uint8_t c1 = b(1);
    if ((c0 == 0xE0 && c1 < 0xA0) || (c0 == 0xED && c1 > 0x9F)) return {kRuneError, 1};
    return {static_cast<char32_t>(((c0 & 0x0F) << 12) | ((c1 & 0x3F) << 6) | (b(2) & 0x3F)), 3};
  }
  if (c0 >= 0xF0 && c0 <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return {kRuneError, 1};
    uint8_t c1 = b(1);
    if ((c0 == 0xF0 && c1 < 0x90) || (c0 == 0xF4 && c1 > 0x8F)) return {kRuneError, 1};
    return {static_cast<char32_t>(((c0 & 0x07) << 18) | ((c1 & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F)),
            4};
  }
  return {kRuneError, 1};
}

// Decodes the rune that ends s, with the same rules as Decode.
inline Rune DecodeLast(std::string_view s) {
  if (s.empty()) return {kRuneError, 0};
  size_t end = s.size();
  size_t lim = end >= 4 ? end - 4 : 0;
  size_t start = end - 1;
  // Step back over continuation bytes to a possible lead byte.
  while (start > lim && (static_cast<uint8_t>(s[start]) & 0xC0) == 0x80) --start;
  Rune r = Decode(s.substr(start));
  if (start + r.width != end) return {kRuneError, 1};
  return r;
}

// Appends the UTF-8 form of r; surrogates and values past U+10FFFF are
// written as U+FFFD.
inline void Append(char32_t r, std::string* out) {
  if ((r >= 0xD800 && r <= 0xDFFF) || r > 0x10FFFF) r = kRuneError;
  if (r < 0x80) {
    out->push_back(static_cast<char>(r));
  } else if (r < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (r >> 6)));
    out->push_back(static_cast<char>(0x80 | (r & 0x3F)));
  } else if (r < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (r >> 12)));
    out->push_back(static_cast<char>(0x80 | ((r >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (r & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (r >> 18)));
    out->push_back(static_cast<char>(0x80 | ((r >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((r >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (r & 0x3F)));
  }
}

// True for the Unicode white space characters.
inline bool IsSpace(char32_t r) {
  switch (r) {
    case '\t': case '\n': case '\v': case '\f': case '\r': case ' ':
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return r >= 0x2000 && r <= 0x200A;
  }
}

// s without leading and trailing Unicode white space.
inline std::string_view TrimSpace(std::string_view s) {
  while (!s.empty()) {
    Rune r = Decode(s);
    if (!IsSpace(r.r)) break;
    s.remove_prefix(r.width);
  }
  while (!s.empty()) {
    Rune r = DecodeLast(s);
    if (!IsSpace(r.r)) break;
    s.remove_suffix(r.width);
  }
  return s;
}

}  // namespace htmltemplate::utf8
