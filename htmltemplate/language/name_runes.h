// The characters that template names (fields, variables, functions) are made
// of: '_', and the Unicode letters and digits.
#pragma once

namespace htmltemplate {

// True for a code point beyond ASCII that may appear in a template name.
bool IsNonAsciiNameRune(char32_t r);

// True when the ASCII byte c may appear in a template name.
constexpr bool IsAsciiNameByte(unsigned char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// True when the code point may appear in a template name. Inline for the
// names of ASCII that nearly every template is written in.
inline bool IsNameRune(char32_t r) {
  return r < 0x80 ? IsAsciiNameByte(static_cast<unsigned char>(r)) : IsNonAsciiNameRune(r);
}

}  // namespace htmltemplate
