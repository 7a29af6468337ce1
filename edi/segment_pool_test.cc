#include "edi/segment_pool.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "edi/segment_reader.h"

namespace edi {
namespace {

// Segments numbered from 0, each with its number as its first value.
std::string Numbered(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "SEG+" + std::to_string(i) + ":x'";
  return s + "END'";
}

TEST(SegmentPoolTest, DroppedBlocksServeLaterSegments) {
  std::string input = Numbered(200);
  MemorySource src(input);
  auto [p, err] = SegmentReader::Open(src);
  ASSERT_FALSE(err);
  std::set<const char*> blocks;
  for (int i = 0; i < 200; ++i) {
    auto [seg, e] = p.NextSegment();
    ASSERT_FALSE(e);
    ASSERT_EQ(seg.Value(1, 0), std::to_string(i));
    blocks.insert(seg.Tag().data());
  }
  EXPECT_LE(blocks.size(), SegmentPool::kSlots);
}

// Segments held in any pattern, across the ring's turns and past the
// reader's life, keep their values; none shares a block with another.
TEST(SegmentPoolTest, HeldSegmentsKeepTheirBlocks) {
  auto want = [](int i) { return Segment{{{"SEG"}, {std::to_string(i), "x"}}}; };
  std::string input = Numbered(500);
  std::vector<std::pair<int, Segment>> kept;
  {
    MemorySource src(input);
    auto [p, err] = SegmentReader::Open(src);
    ASSERT_FALSE(err);
    std::vector<std::pair<int, Segment>> group;
    for (int i = 0; i < 500; ++i) {
      auto [seg, e] = p.NextSegment();
      ASSERT_FALSE(e);
      (i % 3 == 0 ? kept : group).emplace_back(i, std::move(seg));
      // Groups of varying size, some larger than the ring, checked when done.
      if (group.size() == static_cast<std::size_t>(5 + i % 47)) {
        for (const auto& [n, s] : group) ASSERT_EQ(s, want(n)) << n;
        group.clear();
      }
      if (i == 250) {
        ASSERT_FALSE(p.PeekSegment().err);
        // A moved reader keeps lending and taking back.
        SegmentReader moved = std::move(p);
        p = std::move(moved);
      }
    }
  }
  std::set<const char*> blocks;
  for (const auto& [n, s] : kept) {
    EXPECT_EQ(s, want(n)) << n;
    EXPECT_TRUE(blocks.insert(s.Tag().data()).second) << n;
  }
}

// A segment dropped on another thread hands its block back as well (by the
// exchange), whether the pool still lends it or has given it up: every block
// comes back or is freed once (the sanitizer builds check the frees).
TEST(SegmentPoolTest, SegmentsDroppedOnOtherThreadsComeBack) {
  std::string input = Numbered(300);
  std::vector<Segment> late;
  std::set<const char*> blocks;
  {
    MemorySource src(input);
    auto [p, err] = SegmentReader::Open(src);
    ASSERT_FALSE(err);
    for (int i = 0; i < 300; ++i) {
      auto [seg, e] = p.NextSegment();
      ASSERT_FALSE(e);
      ASSERT_EQ(seg.Value(1, 0), std::to_string(i));
      blocks.insert(seg.Tag().data());
      if (i % 10 == 0) {
        late.push_back(std::move(seg));  // given up by the pool before it is dropped
      } else if (i % 2 == 0) {
        std::thread([held = std::move(seg)] {}).join();
      }
    }
  }
  std::thread([held = std::move(late)] {}).join();
  EXPECT_LE(blocks.size(), SegmentPool::kSlots + 30);
}

}  // namespace
}  // namespace edi
