/*
 * Checks ParsePractitionerLeaf on a full group, on groups that lack data and on groups with
 * repeated segments. The expected texts and the parsed ones are kept in test arenas, and whole
 * records are compared at once. The last test captures standard error, because the order of the
 * warnings shows the order of the reads.
 */
#include "deconstruct/practitioner.h"

#include <gtest/gtest.h>

#include "deconstruct/segments_testing.h"
#include "deconstruct/texts_testing.h"
#include "util/stderr_capture_testing.h"

namespace deconstruct {
namespace {

using fixture::Group;
using testing::KeepDate;
using testing::KeepText;

TEST(ParsePractitionerLeaf, ReadsEveryField) {
  Practitioner p = ParsePractitionerLeaf(Group({
                                             "S01+P1",
                                             "NAD+GP+01234567:AGB++Jansen:J.:van",
                                             "ADR++:Kerkstraat:12+Utrecht+1234AB",
                                             "COM+0301:03",
                                             "COM+0302:TE",
                                             "COM+0603:09",
                                         }),
                                         testing::TestTexts());
  // The values follow the declared order of the fields, not that of the segments: COM qualifier TE
  // is the telephone (0302), 03 the fax (0301) and 09 the mobile number (0603).
  EXPECT_EQ(p, (Practitioner{KeepText("P1"), KeepText("J. van Jansen"), KeepText("GP"), KeepText("Huisarts"),
                             KeepText("Kerkstraat 12, 1234AB, Utrecht"), KeepText("0302"), KeepText("0301"),
                             KeepText("0603"), KeepText("01234567")}));
  EXPECT_EQ(p.String(), "J. van Jansen");
}

TEST(ParsePractitionerLeaf, FunctionFallsBackToTheCode) {
  EXPECT_EQ(ParsePractitionerLeaf(Group({"NAD+ZZ"}), testing::TestTexts()).Function, "ZZ");
  // Without a code there is nothing to look up or fall back on, so both stay empty.
  Practitioner none = ParsePractitionerLeaf(Group({"NAD"}), testing::TestTexts());
  EXPECT_EQ(none.FuncType, "");
  EXPECT_EQ(none.Function, "");
  EXPECT_EQ(ParsePractitionerLeaf(structure::SegmentGroup(), testing::TestTexts()), Practitioner{});
}

TEST(ParsePractitionerLeaf, WarnsInTheOrderOfItsReads) {
  util::testing::StderrCapture capture;
  ParsePractitionerLeaf(Group({"S01+A", "S01+B", "NAD+GP", "NAD+MS", "ADR", "ADR"}), testing::TestTexts());
  const std::string nad = "FieldValue: unexpected multiple values [[\"NAD\"] [\"GP\"] [\"NAD\"] [\"MS\"]]\n";
  const std::string s01 = "FieldValue: unexpected multiple values [[\"S01\"] [\"A\"] [\"S01\"] [\"B\"]]\n";
  const std::string adr = "ADRExtractAddress: multiple addresses: [[\"ADR\"] [\"ADR\"]]\n";
  // FuncType, Anchor, Name (3 parts), Address, AGB (code list only: it is not "AGB").
  EXPECT_EQ(capture.Take(), nad + s01 + nad + nad + nad + adr + nad);
}

}  // namespace
}  // namespace deconstruct
