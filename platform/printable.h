// Which runes the double-quoted escaped form writes as they are.
#pragma once

namespace platform {

// True for the runes that quoting keeps unescaped: letters, marks, numbers,
// punctuation, symbols and the ASCII space (Unicode 13's
// categories). False for control characters, other spaces,
// format characters, surrogates, unassigned and private-use runes.
bool IsPrintable(char32_t r);

}  // namespace platform
