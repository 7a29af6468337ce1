#include "edi/chunk_classifier.h"

#include <gtest/gtest.h>

#include <random>

namespace edi {
namespace {

TEST(ChunkClassifierTest, MasksFollowTheReadersPrecedence) {
  const unsigned char chunk[kChunkBytes + 1] = "a:b+c'd?e\xe9:+'?\xa7z";
  ChunkMasks m = ChunkClassifier(':', '+', '\'', '?', true).Classify(chunk);
  EXPECT_EQ(m.component_separator, 1u << 1 | 1u << 10);
  EXPECT_EQ(m.data_element_separator, 1u << 3 | 1u << 11);
  EXPECT_EQ(m.segment_terminator, 1u << 5 | 1u << 12);
  EXPECT_EQ(m.release_character, 1u << 7 | 1u << 13);
  EXPECT_EQ(m.high, 1u << 9 | 1u << 14);
  EXPECT_EQ(ChunkClassifier(':', '+', '\'', '?', false).Classify(chunk).high, 0u);
  // One byte in several roles takes the first: release character, component
  // separator, data element separator, segment terminator.
  ChunkMasks same = ChunkClassifier('+', '+', '+', '?', false).Classify(chunk);
  EXPECT_EQ(same.component_separator, 1u << 3 | 1u << 11);
  EXPECT_EQ(same.data_element_separator | same.segment_terminator, 0u);
  ChunkMasks released = ChunkClassifier(':', '+', '?', '?', false).Classify(chunk);
  EXPECT_EQ(released.release_character, 1u << 7 | 1u << 13);
  EXPECT_EQ(released.segment_terminator, 0u);
}

// The vector version must give exactly the portable version's masks, for
// any bytes and separators, high bytes included.
TEST(ChunkClassifierTest, VectorAndPortableAgree) {
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    // Separators from a small alphabet, so that they often coincide.
    auto pick = [&] {
      return static_cast<char>(
          "+:'?\xe9\x80\xff"
          "a"[rng() % 8]);
    };
    ChunkClassifier c(pick(), pick(), pick(), pick(), rng() % 2 == 0);
    unsigned char chunk[kChunkBytes];
    for (unsigned char& b : chunk)
      b = static_cast<unsigned char>(
          "+:'?\xe9\x80\xff"
          "a\n\x7f"[rng() % 10]);
    ASSERT_EQ(c.Classify(chunk), c.ClassifyPortable(chunk)) << round;
  }
}

}  // namespace
}  // namespace edi
