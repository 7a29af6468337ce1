// UTF-8: the one decoder of the program, and the encoder. Valid UTF-8 here
// is the shortest form of a scalar value (no surrogates, nothing past
// U+10FFFF); every byte that does not start a valid sequence reads as one
// U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline constexpr char32_t kRuneError = 0xFFFD;

// One decoded rune and the number of bytes it took.
struct DecodedRune {
  char32_t rune;
  size_t size;
};

// Decodes the rune starting at s[i] (i < s.size()). A byte that does not
// start a complete, shortest-form, non-surrogate sequence decodes as
// {kRuneError, 1}, so each bad byte is one replacement character; a valid
// encoding of U+FFFD itself takes three bytes.
inline DecodedRune DecodeRune(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return {c, 1};
  size_t n = s.size() - i;
  auto cont = [&](size_t k) { return k < n && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
  auto byte = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
  if (c >= 0xC2 && c <= 0xDF) {
    if (cont(1)) return {((c & 0x1Fu) << 6) | byte(1), 2};
  } else if (c >= 0xE0 && c <= 0xEF) {
    if (cont(1) && cont(2)) {
      unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
      bool ok = (c == 0xE0) ? c1 >= 0xA0 : (c == 0xED) ? c1 <= 0x9F : true;
      if (ok) return {((c & 0x0Fu) << 12) | (byte(1) << 6) | byte(2), 3};
    }
  } else if (c >= 0xF0 && c <= 0xF4) {
    if (cont(1) && cont(2) && cont(3)) {
      unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
      bool ok = (c == 0xF0) ? c1 >= 0x90 : (c == 0xF4) ? c1 <= 0x8F : true;
      if (ok) return {((c & 0x07u) << 18) | (byte(1) << 12) | (byte(2) << 6) | byte(3), 4};
    }
  }
  return {kRuneError, 1};
}

// Decodes the rune that ends s (s not empty), by the rules of DecodeRune:
// when the bytes before the end do not form one valid sequence that ends
// there, the last byte reads as {kRuneError, 1}.
inline DecodedRune DecodeLastRune(std::string_view s) {
  size_t end = s.size();
  if (static_cast<unsigned char>(s[end - 1]) < 0x80) return {static_cast<unsigned char>(s[end - 1]), 1};
  size_t lim = end >= 4 ? end - 4 : 0;
  size_t start = end - 1;
  // Step back over continuation bytes to a possible lead byte.
  while (start > lim && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
  DecodedRune d = DecodeRune(s, start);
  if (start + d.size != end) return {kRuneError, 1};
  return d;
}

// Is r Unicode white space?
inline bool IsSpaceRune(char32_t r) {
  switch (r) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return r >= 0x2000 && r <= 0x200A;
  }
}

// s without leading and trailing Unicode white space.
inline std::string_view TrimSpaceRunes(std::string_view s) {
  while (!s.empty()) {
    DecodedRune d = DecodeRune(s, 0);
    if (!IsSpaceRune(d.rune)) break;
    s.remove_prefix(d.size);
  }
  while (!s.empty()) {
    DecodedRune d = DecodeLastRune(s);
    if (!IsSpaceRune(d.rune)) break;
    s.remove_suffix(d.size);
  }
  return s;
}

// Appends the UTF-8 encoding of r; surrogates and values past U+10FFFF are
// written as U+FFFD. Inline, so that the callers that write one character at
// a time (the template parser's literals, the JSON reader) pay no call.
inline void AppendRune(char32_t r, std::string* out) {
  if (r < 0x80) {
    out->push_back(static_cast<char>(r));
    return;
  }
  if ((r >= 0xD800 && r <= 0xDFFF) || r > 0x10FFFF) r = kRuneError;
  char buf[4];
  size_t n;
  if (r < 0x800) {
    buf[0] = static_cast<char>(0xC0 | (r >> 6));
    buf[1] = static_cast<char>(0x80 | (r & 0x3F));
    n = 2;
  } else if (r < 0x10000) {
    buf[0] = static_cast<char>(0xE0 | (r >> 12));
    buf[1] = static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    buf[2] = static_cast<char>(0x80 | (r & 0x3F));
    n = 3;
  } else {
    buf[0] = static_cast<char>(0xF0 | (r >> 18));
    buf[1] = static_cast<char>(0x80 | ((r >> 12) & 0x3F));
    buf[2] = static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    buf[3] = static_cast<char>(0x80 | (r & 0x3F));
    n = 4;
  }
  out->append(buf, n);
}

// Is every byte of s part of valid UTF-8?
bool ValidUtf8(std::string_view s);

// The number of runes in s, each byte that DecodeRune reads as {kRuneError,
// 1} counting as one.
size_t RuneCount(std::string_view s);

}  // namespace platform
