// Joining texts with a separator.
#pragma once

#include <string>
#include <string_view>

namespace deconstruct {

// Appends s to b, preceded by prefix when b already holds text and s is not
// empty. A series of calls on an empty buffer joins the non-empty texts with
// prefix between them.
inline void WritePrefixed(std::string_view s, std::string_view prefix, std::string* b) {
  if (!b->empty() && !s.empty()) *b += prefix;
  *b += s;
}

}  // namespace deconstruct
