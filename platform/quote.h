// The double-quoted escaped form of texts ("%q"): "a\"b", "\n", "\xff",
// "\u00a0", with printable Unicode kept as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/utf8.h"

namespace platform {

// Appends s in double quotes with Go-style escapes: \" \\ \a \b \f \n \r \t
// \v, \xNN for other control bytes, DEL and bytes that are not valid UTF-8,
// \uNNNN or \UNNNNNNNN (lower-case hex) for runes that are not printable.
// With ascii_only ("%+q"), every non-ASCII rune is escaped as well.
void QuoteTo(std::string_view s, bool ascii_only, std::string* out);
inline void QuoteTo(std::string_view s, std::string* out) { QuoteTo(s, false, out); }
std::string Quote(std::string_view s);

// True when s can be written between back quotes unchanged ("%#q"): no
// control characters but tab, no back quote, valid UTF-8, no U+FEFF.
bool CanBackquote(std::string_view s);

// Appends a list of texts quoted one by one, in brackets, separated by
// spaces: ["a" "b\n"], as "%q" prints a []string.
void QuoteList(std::span<const std::string> items, std::string* out);
void QuoteList(std::span<const std::string_view> items, std::string* out);

// Appends the rune r in single quotes ('a', '\'', '\n', '\x7f', '\u00a0');
// a value that is not a valid rune is written as '\uFFFD' unescaped ('�').
void QuoteRuneTo(int64_t r, bool ascii_only, std::string* out);
inline void QuoteRuneTo(int64_t r, std::string* out) { QuoteRuneTo(r, false, out); }

}  // namespace platform
