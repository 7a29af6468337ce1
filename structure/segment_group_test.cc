#include "structure/segment_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edi/segment_testing.h"
#include "structure/segment_group_testing.h"

namespace structure {
namespace {

edi::Segment Seg(std::string_view text) { return edi::SegmentFromText(text); }

// The values (1, 0) of a tag's segments, joined by spaces.
std::string Firsts(const SegmentGroup& g, std::string_view tag) {
  std::string out;
  for (const edi::Segment& s : g.Get(tag)) (out += out.empty() ? "" : " ") += s.Value(1, 0);
  return out;
}

std::string Tags(const SegmentGroup& g) {
  std::string out;
  for (const SegmentGroup::Entry& e : g) (out += out.empty() ? "" : " ") += e.tag;
  return out;
}

// Tags interleaved in the message: each tag keeps its segments in message
// order, tags are listed by first appearance, and the walker learns where
// each segment went. The Collector is reused for a second group.
TEST(SegmentGroup, CollectorLaysOutInterleavedTagsInMessageOrder) {
  SegmentGroup::Collector c;
  std::vector<const edi::Segment*> placed;
  const char* texts[] = {"S11+1", "FTX+a", "CLI+b", "FTX+c", "DTM+d", "CLI+e", "FTX+f"};
  for (const char* t : texts) c.Collect(Seg(t));
  SegmentGroup g = c.Finish(&placed);
  EXPECT_EQ(Tags(g), "S11 FTX CLI DTM");
  EXPECT_EQ(Firsts(g, "FTX"), "a c f");
  EXPECT_EQ(Firsts(g, "CLI"), "b e");
  EXPECT_EQ(Firsts(g, "QTY"), "");
  EXPECT_FALSE(g.Has("QTY"));
  ASSERT_EQ(placed.size(), 7u);
  for (std::size_t i = 0; i < placed.size(); ++i) EXPECT_EQ(edi::ToEdi(*placed[i]), edi::ToEdi(Seg(texts[i]))) << i;
  EXPECT_EQ(placed[3], &g.Get("FTX")[1]);

  SegmentGroup moved = std::move(g);  // addresses survive a move
  EXPECT_EQ(placed[6], &moved.Get("FTX")[2]);
  EXPECT_EQ(moved.Get("FTX")[2].Tag(), "FTX");

  c.Collect(Seg("S06+x"));
  c.Clear();
  c.Collect(Seg("RFF+y"));
  SegmentGroup second = c.Finish(&placed);
  EXPECT_EQ(Tags(second), "RFF");
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0], &second.Get("RFF")[0]);
}

// In place, the group is a view of the Collector's buffers: laid out the
// same way, and replaced by the next group laid out in place. A tag that
// comes back after a run of two is placed after that run; a group whose tags
// come in runs is laid out as it came.
TEST(SegmentGroup, FinishInPlaceLaysOutTheSameAsAView) {
  SegmentGroup::Collector c;
  std::vector<const edi::Segment*> placed;
  for (const char* t : {"S11+1", "FTX+a", "FTX+b", "CLI+c", "FTX+d"}) c.Collect(Seg(t));
  SegmentGroup g = c.FinishInPlace(&placed);
  EXPECT_EQ(Tags(g), "S11 FTX CLI");
  EXPECT_EQ(Firsts(g, "FTX"), "a b d");
  EXPECT_EQ(Firsts(g, "CLI"), "c");
  ASSERT_EQ(placed.size(), 5u);
  EXPECT_EQ(placed[2], &g.Get("FTX")[1]);
  EXPECT_EQ(placed[3], &g.Get("CLI")[0]);
  EXPECT_EQ(placed[4], &g.Get("FTX")[2]);
  SegmentGroup moved = std::move(g);
  EXPECT_EQ(Firsts(moved, "FTX"), "a b d");
  EXPECT_TRUE(g.empty());  // NOLINT(bugprone-use-after-move): a moved-from group is empty

  for (const char* t : {"RFF+y", "RFF+z", "DTM+w"}) c.Collect(Seg(t));
  SegmentGroup second = c.FinishInPlace(&placed);
  EXPECT_EQ(Tags(second), "RFF DTM");
  EXPECT_EQ(Firsts(second, "RFF"), "y z");
  EXPECT_EQ(Firsts(second, "DTM"), "w");
  EXPECT_FALSE(second.Has("FTX"));
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_EQ(placed[1], &second.Get("RFF")[1]);
  EXPECT_EQ(placed[2], &second.Get("DTM")[0]);
}

TEST(SegmentGroup, GroupOfKeepsEachTagInOrder) {
  SegmentGroup g = GroupOf(edi::SegmentsFromTexts({"NAD+1", "COM+2", "NAD+3", "ADR+4", "COM+5", "NAD+6"}));
  EXPECT_EQ(Tags(g), "NAD COM ADR");
  EXPECT_EQ(Firsts(g, "NAD"), "1 3 6");
  EXPECT_EQ(Firsts(g, "COM"), "2 5");
  EXPECT_EQ(Firsts(g, "ADR"), "4");
  EXPECT_EQ(g.size(), 3u);
}

}  // namespace
}  // namespace structure
