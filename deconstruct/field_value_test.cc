/*
 * Checks the general value reader with its warning, the reference lookup by qualifier and the
 * joining of texts with a separator. Stderr is captured wherever a warning is expected or must be
 * absent.
 */
#include "deconstruct/field_value.h"

#include <gtest/gtest.h>

#include "deconstruct/segments_testing.h"
#include "deconstruct/write_prefixed.h"
#include "util/stderr_capture_testing.h"

namespace deconstruct {
namespace {

using fixture::Segs;

// Positions outside the segment, even a negative element, read as empty. "NAD+" has an empty
// (1,0), so the walk goes on to "MS".
TEST(FieldValue, FirstNonEmptyValueWins) {
  struct Case {
    std::vector<edi::Segment> ss;
    int x, y;
    const char* want;
  } cases[] = {
      {Segs({"NAD+GP+123:AGB"}), 2, 1, "AGB"},
      {Segs({"NAD+GP+123:AGB"}), 2, 2, ""},
      {Segs({"NAD+GP+123:AGB"}), 9, 0, ""},
      {Segs({"NAD+GP+123:AGB"}), -1, 0, ""},
      {Segs({"NAD+GP+123:AGB"}), 0, 0, "NAD"},
      {Segs({"NAD+", "NAD+MS"}), 1, 0, "MS"},
      {{}, 1, 0, ""},
  };
  for (const Case& c : cases) {
    // The row with two segments warns; the capture keeps that out of the test's output.
    util::testing::StderrCapture capture;
    EXPECT_EQ(FieldValue(c.ss, c.x, c.y), c.want);
    capture.Take();
  }
}

TEST(FieldValue, WarnsOnEveryCallWithSeveralSegments) {
  auto ss = Segs({"NAD+GP", "NAD+MS:x\"y\\z", "NAD"});
  util::testing::StderrCapture capture;
  EXPECT_EQ(FieldValue(ss, 1, 0), "GP");
  EXPECT_EQ(FieldValue(ss, 7, 7), "");
  // Elements print in brackets with quoted components, and quotes and backslashes are escaped. The
  // line appears twice because a lookup that finds nothing warns as well.
  const std::string line =
      "FieldValue: unexpected multiple values [[\"NAD\"] [\"GP\"] [\"NAD\"] [\"MS\" \"x\\\"y\\\\z\"] [\"NAD\"]]\n";
  EXPECT_EQ(capture.Take(), line + line);
  FieldValue(Segs({"NAD+GP"}), 1, 0);
  FieldValue({}, 1, 0);
  EXPECT_EQ(capture.Take(), "");
}

// The qualifier must match exactly, so "g3" is not "G3".
TEST(RFFByType, SkipsEmptyReferences) {
  util::testing::StderrCapture capture;
  EXPECT_EQ(RFFByType(Segs({"RFF+G3:", "RFF+G3:EP12"}), "G3"), "EP12");
  EXPECT_EQ(RFFByType(Segs({"RFF+G1:X", "RFF+G3:"}), "G3"), "");
  EXPECT_EQ(RFFByType(Segs({"RFF+g3:X"}), "G3"), "");
  EXPECT_EQ(RFFByType({}, "G3"), "");
  EXPECT_EQ(capture.Take(), "");
}

TEST(WritePrefixed, JoinsNonEmptyTexts) {
  std::string b;
  WritePrefixed("", ", ", &b);
  EXPECT_EQ(b, "");
  WritePrefixed("a", ", ", &b);
  EXPECT_EQ(b, "a");
  // An empty text adds no separator either, so "b" still follows "a" after a single ", ".
  WritePrefixed("", ", ", &b);
  WritePrefixed("b", ", ", &b);
  EXPECT_EQ(b, "a, b");
}

}  // namespace
}  // namespace deconstruct
