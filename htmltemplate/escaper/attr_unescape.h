// Decoding of character references in attribute values, so that the
// context machine sees the characters a browser sees:
// <button onclick="alert(&quot;{{.}}&quot;)"> holds a JS string.
#pragma once

#include <string>
#include <string_view>

namespace htmltemplate {

// Appends s to out with its character references decoded as HTML text
// decodes them: named references from the standard table (the legacy ones
// also without ';', also as the longest prefix of a longer name), decimal
// and hexadecimal references with or without ';' (0x80-0x9F read as
// Windows-1252, NUL, surrogates and values past U+10FFFF as U+FFFD); a '&'
// that starts no reference stays as it is.
void UnescapeHTML(std::string_view s, std::string* out);

}  // namespace htmltemplate
