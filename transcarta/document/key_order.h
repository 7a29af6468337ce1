// A stable order by fixed-width keys in time linear in their number.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace document {

// The positions 0..n-1, where n = keys.size() / words, in the order of
// their keys, largest first; positions whose keys are equal keep their
// order. The key of position i is keys[i * words, (i + 1) * words), compared
// word by word as unsigned numbers. A least-significant-digit radix sort
// over the keys' bytes: a byte that is the same in every key costs one
// look, any other one pass over the positions.
// Below this many keys a comparison sort is cheaper than the radix passes.
inline constexpr std::size_t kFewKeys = 256;

inline std::vector<std::size_t> DescendingKeyOrder(std::span<const std::uint64_t> keys, std::size_t words) {
  const std::size_t n = words == 0 ? 0 : keys.size() / words;
  std::vector<std::size_t> order(n), next(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  if (n < 2) return order;
  if (n < kFewKeys) {
    // Each counting pass costs its 257 counters whatever the number of
    // keys: a few keys are merged faster, to the same order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      for (std::size_t w = 0; w < words; ++w) {
        if (keys[a * words + w] != keys[b * words + w]) return keys[a * words + w] > keys[b * words + w];
      }
      return false;
    });
    return order;
  }
  for (std::size_t w = words; w-- > 0;) {
    // The bytes of this word that differ between keys.
    std::uint64_t varies = 0;
    const std::uint64_t first = keys[w];
    for (std::size_t i = 1; i < n; ++i) varies |= keys[i * words + w] ^ first;
    for (int shift = 0; shift < 64; shift += 8) {
      if (((varies >> shift) & 0xFF) == 0) continue;
      // Counting sort on this byte, larger bytes first, stable.
      std::array<std::size_t, 257> start{};
      for (std::size_t i = 0; i < n; ++i) ++start[256 - ((keys[i * words + w] >> shift) & 0xFF)];
      for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
      for (std::size_t p : order) next[start[255 - ((keys[p * words + w] >> shift) & 0xFF)]++] = p;
      order.swap(next);
    }
  }
  return order;
}

}  // namespace document
