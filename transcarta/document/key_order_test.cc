#include "transcarta/document/key_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

namespace document {
namespace {

// Against the standard stable sort, keys of two words with bytes that vary
// anywhere (the highest byte of a word included), few distinct values so
// that ties are many, and the edge sizes.
TEST(DescendingKeyOrder, IsTheStableOrderLargestFirst) {
  for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{100}, kFewKeys - 1,
                        kFewKeys, std::size_t{1000}}) {
    std::vector<std::uint64_t> keys;
    std::uint64_t x = 12345;
    for (std::size_t i = 0; i < n; ++i) {
      x = x * 6364136223846793005ull + 1442695040888963407ull;
      keys.push_back((x >> 60) << 56 | ((x >> 40) & 3));
      keys.push_back((x >> 20) & 0x0F0F);
    }
    std::vector<std::size_t> want(n);
    std::iota(want.begin(), want.end(), std::size_t{0});
    std::stable_sort(want.begin(), want.end(), [&](std::size_t a, std::size_t b) {
      return std::make_pair(keys[2 * a], keys[2 * a + 1]) > std::make_pair(keys[2 * b], keys[2 * b + 1]);
    });
    EXPECT_EQ(DescendingKeyOrder(keys, 2), want) << n;
  }
  std::vector<std::uint64_t> same(30, 7);
  std::vector<std::size_t> identity(10);
  std::iota(identity.begin(), identity.end(), std::size_t{0});
  EXPECT_EQ(DescendingKeyOrder(same, 3), identity);
}

}  // namespace
}  // namespace document
