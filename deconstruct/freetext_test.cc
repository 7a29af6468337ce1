/*
 * Checks how FTX parts become lines, first on FreetextWriter directly and then through the
 * functions that feed it from segments.
 */
#include "deconstruct/freetext.h"

#include <gtest/gtest.h>

#include "deconstruct/segments_testing.h"

namespace deconstruct {
namespace {

using fixture::Segs;

TEST(FreetextWriter, JoinsPartsAndKeepsFullWidthPartsTogether) {
  const std::string full(70, 'x');
  FreetextWriter w;
  w.WritePart(full);
  w.WritePart("abc");
  // One byte short of the full width, so the next part gets a space, while abc was joined directly
  // to the 70 bytes before it.
  w.WritePart(std::string(69, 'y'));
  w.WritePart("def");
  w.EndSegment();
  w.WritePart(full);  // the flag is cleared by EndSegment, not by position
  w.EndSegment();
  EXPECT_EQ(w.String(), full + "abc " + std::string(69, 'y') + " def\n" + full);
}

// A segment without element 4 still ends its line, which leaves the blank line between ab and cd.
// Such lines at either end are trimmed away.
TEST(Freetext, OneLinePerSegmentTrimmedAtBothEnds) {
  struct Case {
    std::vector<edi::Segment> ss;
    std::string want;
  } cases[] = {
      {Segs({"FTX+LIN+++abc:def:ghi"}), "abc def ghi"},
      {Segs({"FTX+LIN+++abc::ghi"}), "abc  ghi"},  // an empty part still gets its space
      {Segs({"FTX++++ab", "FTX++++cd"}), "ab\ncd"},
      {Segs({"FTX++++ab", "FTX", "FTX++++cd"}), "ab\n\ncd"},
      {Segs({"FTX", "FTX++++ ab ", "FTX++++", "FTX"}), "ab"},
      {Segs({"FTX++++\r\n x\ty \r\n"}), "x\ty"},
      {Segs({"FTX++++" + std::string(70, 'a') + ":b"}), std::string(70, 'a') + "b"},
      {Segs({"FTX++++" + std::string(70, 'a')}), std::string(70, 'a')},
      {Segs({"FTX++++:"}), ""},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Freetext(c.ss), c.want);
}

// The subject is matched with case; an empty kind takes every segment.
TEST(FreetextByType, TakesOnlySegmentsOfTheSubject) {
  auto ss = Segs({"FTX+LIN+++line", "FTX+PRE+++3dd1", "FTX+PRE+++na eten", "FTX+pre+++x"});
  EXPECT_EQ(FreetextByType(ss, "PRE"), "3dd1\nna eten");
  EXPECT_EQ(FreetextByType(ss, "MAG"), "");
  EXPECT_EQ(FreetextByType(ss, ""), "line\n3dd1\nna eten\nx");
}

}  // namespace
}  // namespace deconstruct
