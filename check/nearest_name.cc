/*
 * Picks the candidate closest to a misspelt name, for a suggestion. Distance counts edits row by
 * row, and NearestName accepts only results within a limit that grows with the name's length.
 */
#include "check/nearest_name.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/ascii.h"

namespace check {
namespace {

// Optimal string alignment distance, case ignored.
std::size_t Distance(std::string_view a, std::string_view b) {
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::size_t> prev2(m + 1), prev(m + 1), cur(m + 1);
  for (std::size_t j = 0; j <= m; ++j) prev[j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    cur[0] = i;
    for (std::size_t j = 1; j <= m; ++j) {
      std::size_t cost = platform::AsciiLower(a[i - 1]) == platform::AsciiLower(b[j - 1]) ? 0 : 1;
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
      // Swapped neighbours cost one edit: "Nmae" to "Name" is 1, not 2, which still fits the limit
      // for four letters.
      if (i > 1 && j > 1 && platform::AsciiLower(a[i - 1]) == platform::AsciiLower(b[j - 2]) &&
          platform::AsciiLower(a[i - 2]) == platform::AsciiLower(b[j - 1]))
        cur[j] = std::min(cur[j], prev2[j - 2] + 1);
    }
    // After both swaps `prev` is the row just filled, `prev2` the one before.
    std::swap(prev2, prev);
    std::swap(prev, cur);
  }
  return prev[m];
}

}  // namespace

std::string_view NearestName(std::string_view name, std::span<const std::string_view> candidates) {
  const std::size_t limit = name.size() <= 4 ? 1 : name.size() <= 8 ? 2 : 3;
  std::string_view best;
  std::size_t best_distance = limit + 1;
  for (std::string_view c : candidates) {
    if (c == name) continue;
    // Long candidates cannot be close; skip the table for them.
    std::size_t diff = c.size() > name.size() ? c.size() - name.size() : name.size() - c.size();
    if (diff > limit) continue;
    std::size_t d = Distance(name, c);
    // Strict, so the first of equals wins; with none within the limit the result is empty.
    if (d < best_distance) {
      best_distance = d;
      best = c;
    }
  }
  return best;
}

}  // namespace check
