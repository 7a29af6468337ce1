// Double-quoted escaped form of a text, as diagnostics print it.
#pragma once

#include <string>
#include <string_view>

namespace edi {

// Appends s to out in double quotes: '"' and '\' preceded by a backslash;
// \a \b \f \n \r \t \v; other non-printable code points as \xNN (below
// U+0080), \uNNNN or \UNNNNNNNN (lower-case hex); bytes that are not valid
// UTF-8 as \xNN; printable code points (see IsPrintableRune) unchanged.
void AppendQuoted(std::string& out, std::string_view s);

// Decodes one UTF-8 sequence at the start of s (s not empty). Returns the
// code point and its length, or (U+FFFD, 1) when the bytes are not a valid,
// shortest-form encoding of a non-surrogate code point up to U+10FFFF.
struct DecodedRune {
  char32_t rune;
  int size;
  bool valid;
};
DecodedRune DecodeRune(std::string_view s);

}  // namespace edi
