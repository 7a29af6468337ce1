// Suggestions for misspelt names.
#pragma once

#include <span>
#include <string_view>

namespace check {

// The candidate closest to `name` by edit distance (insertions, deletions,
// substitutions and swaps of neighbours; case ignored, with a difference in
// case alone counting as close), when it is close enough to be a likely
// misspelling: at most one edit for names of up to four bytes, two up to
// eight, three beyond. Ties go to the first candidate. Empty when none is.
std::string_view NearestName(std::string_view name, std::span<const std::string_view> candidates);

}  // namespace check
