// A narrow C interface to the RE2 engine. Only plain pointers and sizes cross
// it, so the one file that implements it can be built against the C++
// library RE2 itself was built with, whatever the rest of the program uses.
#pragma once

#include <stddef.h>

extern "C" {

// A compiled expression.
typedef struct TranscartaRegex TranscartaRegex;

// Compiles the UTF-8 expression pattern[0, len) (which may hold NUL bytes);
// null when it is not valid. Free with TranscartaRegexFree.
TranscartaRegex* TranscartaRegexNew(const char* pattern, size_t len);

// Frees re (null is allowed).
void TranscartaRegexFree(TranscartaRegex* re);

// Looks for the leftmost match in text[0, len) that starts at or after pos,
// the whole text serving as context (for $). Returns 1 and sets the match's
// byte range [*begin, *end) when found, 0 otherwise.
int TranscartaRegexFind(const TranscartaRegex* re, const char* text, size_t len, size_t pos, size_t* begin,
                        size_t* end);
}
