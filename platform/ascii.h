// ASCII letters and hexadecimal digits, the one home of lower-casing,
// case-folded comparison and hex digit tables. Bytes outside A-Z, a-z and
// the hex digits pass through untouched, so UTF-8 text stays valid.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace platform {

inline constexpr char kLowerHexDigits[] = "0123456789abcdef";
inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// c lowered when it is A-Z, else c.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// c raised when it is a-z, else c.
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

// s with A-Z lowered.
inline std::string AsciiLowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

// Are a and b the same once A-Z are lowered?
constexpr bool EqualFoldAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

namespace ascii_internal {
// The value of each byte as a hex digit, -1 for the bytes that are not.
inline constexpr std::array<signed char, 256> kHexValues = [] {
  std::array<signed char, 256> t{};
  for (int c = 0; c < 256; ++c) {
    t[c] = c >= '0' && c <= '9'   ? static_cast<signed char>(c - '0')
           : c >= 'a' && c <= 'f' ? static_cast<signed char>(c - 'a' + 10)
           : c >= 'A' && c <= 'F' ? static_cast<signed char>(c - 'A' + 10)
                                  : -1;
  }
  return t;
}();
}  // namespace ascii_internal

// The value of the hex digit c (either case), or -1 when c is not one.
constexpr int HexDigitValue(char c) { return ascii_internal::kHexValues[static_cast<unsigned char>(c)]; }

constexpr bool IsHexDigit(char c) { return HexDigitValue(c) >= 0; }

}  // namespace platform
