#include "structure/same_tag.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace structure {
namespace {

// TagKey reads its bytes in overlapping pieces; the key must be the plain
// one (byte i at bits 8i, length plus one in the top byte) for every
// length, and tell apart tags that differ anywhere or only in length.
TEST(TagKey, PacksEachByteInItsPlace) {
  const std::string bytes =
      "\x01\x80\xff"
      "ABCDZ";
  for (size_t n = 0; n <= 7; ++n) {
    const std::string_view tag(bytes.data(), n);
    std::uint64_t want = std::uint64_t{n + 1} << 56;
    for (size_t i = 0; i < n; ++i) want |= std::uint64_t{static_cast<unsigned char>(tag[i])} << (8 * i);
    EXPECT_EQ(TagKey(tag), want) << n;
  }
  EXPECT_EQ(TagKey("ABCDEFGH"), 0u);
  EXPECT_NE(TagKey("AB"), TagKey(std::string_view("AB\0", 3)));
  EXPECT_NE(TagKey(""), TagKey(std::string_view("\0", 1)));
  EXPECT_NE(TagKey("RFF"), TagKey("RFG"));
  EXPECT_NE(TagKey("S01"), TagKey("T01"));
}

}  // namespace
}  // namespace structure
