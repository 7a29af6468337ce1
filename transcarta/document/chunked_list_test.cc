/*
 * Checks that entries stay put while the list grows or is moved, that its iterators carry the
 * standard algorithms across chunk borders, and that a copy shares nothing with its source. Lists
 * here hold four entries to a chunk, so short runs of numbers already exercise the index
 * arithmetic.
 */
#include "transcarta/document/chunked_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace document {
namespace {

// Small chunks, so that a few entries span several.
using List = ChunkedList<std::string, 4>;
static_assert(std::random_access_iterator<List::iterator>);
static_assert(std::random_access_iterator<List::const_iterator>);

List Numbers(int n) {
  List l;
  for (int i = 0; i < n; ++i) l.push_back(std::to_string(i));
  return l;
}

TEST(ChunkedList, EntriesKeepTheirAddressesAsTheListGrowsAndMoves) {
  List l;
  std::vector<const std::string*> at;
  // Nineteen entries fill four chunks and put three in a fifth, so the first pointers must survive
  // several chunk allocations.
  for (int i = 0; i < 19; ++i) at.push_back(&l.emplace_back(std::to_string(i)));
  List moved = std::move(l);
  EXPECT_TRUE(l.empty());
  ASSERT_EQ(moved.size(), 19u);
  for (size_t i = 0; i < at.size(); ++i) {
    EXPECT_EQ(&moved[i], at[i]) << i;
    EXPECT_EQ(*at[i], std::to_string(i));
  }
  EXPECT_EQ(moved.back(), "18");
}

TEST(ChunkedList, IteratesInOrderAcrossChunksAndSortsWithTheStandardAlgorithms) {
  // Empty, a single entry, exactly one full chunk, one entry into the second, and three full
  // chunks plus one.
  for (int n : {0, 1, 4, 5, 13}) {
    List l = Numbers(n);
    std::vector<std::string> want;
    for (int i = 0; i < n; ++i) want.push_back(std::to_string(i));
    EXPECT_EQ(std::vector<std::string>(l.begin(), l.end()), want) << n;
    EXPECT_EQ(l.end() - l.begin(), n);

    // Reversing first gives the sort work to do; it compares numbers because as text "10" comes
    // before "2".
    std::reverse(l.begin(), l.end());
    std::stable_sort(l.begin(), l.end(),
                     [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); });
    EXPECT_EQ(std::vector<std::string>(l.begin(), l.end()), want) << n;
  }
  const List c = Numbers(9);
  List::const_iterator it = c.begin() + 6;
  EXPECT_EQ(*it, "6");
  EXPECT_EQ(it[-2], "4");
  EXPECT_EQ(it->size(), 1u);
  EXPECT_LT(c.begin(), it);
}

TEST(ChunkedList, CopiesAreEqualAndIndependent) {
  List a = Numbers(6);
  List b = a;
  EXPECT_EQ(a, b);
  b[5] = "x";
  EXPECT_NE(a, b);
  EXPECT_EQ(a[5], "5");
  b = a;
  EXPECT_EQ(a, b);
  b.push_back("6");
  EXPECT_NE(a, b);
  EXPECT_EQ((List{"0", "1"}), Numbers(2));
  b.clear();
  EXPECT_EQ(b, List{});
}

}  // namespace
}  // namespace document
