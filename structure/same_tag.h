// Equality of segment tags and node names, which are a few bytes long: a
// byte loop beats a call of the library's memcmp there, and the walker
// compares tags for every segment it places.
#pragma once

#include <cstddef>
#include <string_view>

namespace structure {

// True when a and b hold the same bytes.
inline bool SameTag(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace structure
