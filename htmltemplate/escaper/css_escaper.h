// Escapers for CSS: string content, and the filter for values written
// outside strings.
#pragma once

#include <string>
#include <string_view>

#include "htmltemplate/escaper/content.h"

namespace htmltemplate {

// CSS string or URL content: control characters, quotes, '&', parentheses,
// '+', '/', ':', ';', '<', '>', '\\', '{' and '}' as hex escapes ("\22"),
// followed by a space when the next character is a hex digit or white
// space, or at the end.
void EscapeCSS(std::string_view s, ContentType type, std::string* out);

// A CSS value outside strings: trusted CSS as it is; otherwise the value
// with its CSS escapes decoded, or "ZgotmplZ" when it holds a character that
// could end the declaration or open a string, comment or block, "--", or the
// words "expression" or "mozbinding" (in its letters and digits, any case).
void FilterCSSValue(std::string_view s, ContentType type, std::string* out);

// Appends s with its CSS escapes decoded ("\61 " and "\a" forms); a lone
// backslash at the end is dropped.
void DecodeCSS(std::string_view s, std::string* out);

// True for the characters of CSS names: ASCII letters, digits, '-', '_' and
// the non-ASCII code points outside the surrogates and U+FFFE, U+FFFF.
bool IsCSSNmchar(char32_t r);

}  // namespace htmltemplate
