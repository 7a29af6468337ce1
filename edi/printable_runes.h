// Which Unicode code points the diagnostics quoting writes unchanged.
#pragma once

namespace edi {

// True for the printable code points: letters, marks, numbers, punctuation
// and symbols (Unicode 13.0 categories L, M, N, P, S) and the ASCII space.
// False for every other code point, surrogates and values past U+10FFFF.
bool IsPrintableRune(char32_t r);

}  // namespace edi
