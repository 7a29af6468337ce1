/*
 * Checks the table lookups against literal cases, first with a code and a position given directly,
 * then with the code read out of parsed segments. Both tests walk an array of cases. The second
 * also captures standard error, because the warning for several segments is part of what it
 * checks.
 */
#include "deconstruct/tables.h"

#include <gtest/gtest.h>

#include "deconstruct/segments_testing.h"
#include "util/stderr_capture_testing.h"

namespace deconstruct {
namespace {

using fixture::Segs;

TEST(TableValueDirect, DescribesCodesAtTheirPositionOnly) {
  struct Case {
    const TableArray* table;
    const char* val;
    int x, y;
    // Where want repeats val, the lookup hands the code back, as for a position outside the table,
    // negative ones included.
    const char* want;
  } cases[] = {
      {&kTableS03, "EPI", 2, 0, "E"},
      {&kTableS03, "PRO", 2, 0, "P"},
      {&kTableS03, "epi", 2, 0, "epi"},  // case matters
      {&kTableS03, "XYZ", 2, 0, "XYZ"},
      {&kTableS03, "EPI ", 2, 0, "EPI "},  // nothing trimmed
      {&kTableNAD, "GP", 1, 0, "Huisarts"},
      {&kTableNAD, "PH", 1, 0, "Apotheek van inschrijving"},
      {&kTableNAD, "GP", 0, 0, "GP"},  // no table at [0][0]
      {&kTableNAD, "GP", 7, 0, "GP"},
      {&kTableNAD, "GP", -1, 0, "GP"},
      {&kTableNAD, "GP", 1, -1, "GP"},
      {&kTableNAD, "GP", 1, 3, "GP"},
      {&kTableCOM, "TE", 1, 1, "Telefoon nummer"},
      {&kTableCOM, "09", 1, 1, "Mobiel"},
      {&kTableCOM, "TE", 1, 0, "TE"},
      {&kTableQTY, "TOT", 1, 0, "totaal"},
      {&kTableQTY, "AED", 1, 0, "stuks (maal 1000)"},
      {&kTableQTY, "", 1, 0, ""},
      {&kTablePDI, "9", 1, 0, "Niet gespecificeerd"},
      {&kTableRSL, "0", 5, 0, "Binnen normaalwaarden"},
      {&kTableDTM, "807", 1, 2, "Secondes"},
      {&kTableDTM, "999", 1, 2, "999"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TableValueDirect(*c.table, c.val, c.x, c.y), c.want) << c.val << " at " << c.x << "," << c.y;
  }
}

TEST(TableValue, ReadsTheFirstNonEmptyCodeAndWarnsOnSeveralSegments) {
  struct Case {
    std::vector<edi::Segment> ss;
    const char* want;
    const char* warning;
  } cases[] = {
      {Segs({"PDI+2"}), "Vrouw", ""},
      {Segs({"PDI+7"}), "7", ""},
      {Segs({"PDI"}), "", ""},
      {{}, "", ""},
      {Segs({"PDI+", "PDI+1"}), "Man", "FieldValue: unexpected multiple values [[\"PDI\"] [\"\"] [\"PDI\"] [\"1\"]]\n"},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case keeps one case's warning out of the next; Take comes after the
    // lookup, which writes it.
    util::testing::StderrCapture capture;
    EXPECT_EQ(TableValue(kTablePDI, c.ss, 1, 0), c.want);
    EXPECT_EQ(capture.Take(), c.warning);
  }
  // Splitting on "+" gives RSL, NV, 5.4, two empty elements and 1, so the code at element 5 is
  // "1".
  EXPECT_EQ(TableValue(kTableRSL, Segs({"RSL+NV+5.4+++1"}), 5, 0), "Buiten normaalwaarden");
}

}  // namespace
}  // namespace deconstruct
