/*
 * Checks the parsing of a prescription group as a whole and then its rules one by one: where the
 * recipe name comes from, which date wins, how product codes overwrite each other and how often
 * repeated segments cause a warning. QTYParse and CLIByType are also tested directly on segment
 * lists. Groups are built from written-out EDI segments, in which "?" escapes the separator that
 * follows it.
 */
#include "deconstruct/prescription_leaf.h"

#include <gtest/gtest.h>

#include "deconstruct/segments_testing.h"
#include "deconstruct/texts_testing.h"
#include "util/stderr_capture_testing.h"

namespace deconstruct {
namespace {

using fixture::Group;
using fixture::Segs;
using testing::KeepDate;

// The leaf of group, its texts kept for the whole test program.
MedicationPrescriptionLeaf Parse(const structure::SegmentGroup& group) {
  // Never deleted, since the returned record's texts refer into it and are compared after the
  // call.
  static TextArena* texts = new TextArena;
  return ParseMedicationPrescriptionLeaf(group, *texts);
}

TEST(ParseMedicationPrescriptionLeaf, ReadsAFullPrescription) {
  MedicationPrescriptionLeaf m = Parse(Group({
      "S11+1+C+B",
      "CLI+VRS+12345:HPK::PARACETAMOL 500MG TABLET",
      "QTY+46:30",
      "QTY+ITC:1",
      "DTM+7:20200110:102",
      "DTM+36:20200410:102",
      "FTX+LIN+++Med?: PARACETAMOL 500MG TABLET 3 maal daags 1 tablet",
      "FTX+PRE+++3 maal daags 1 tablet",
      "SPR+PRS+01234567",
  }));
  // The expected texts live in an arena of their own, so the comparison below depends on content
  // and not on where a text is stored.
  TextArena texts;
  MedicationPrescriptionLeaf want;
  want.StartDate = EdiDate::Keep("20200110", "CCYYMMDD", texts);
  want.EndDate = EdiDate::Keep("20200410", "CCYYMMDD", texts);
  // The name comes from the CLI segment; the LIN text, which still has the prefix and the
  // instructions, goes unused.
  want.Recipe = texts.Add("PARACETAMOL 500MG TABLET");
  want.Instructions = texts.Add("3 maal daags 1 tablet");
  // "QTY+ITC:1" adds nothing to this text and only sets Continuous.
  want.Quantity = texts.Add("30 stuks");
  want.Chronic = want.Continuous = want.Guarded = true;
  want.Prescriber = texts.Add("01234567");
  want.Hpk = texts.Add("12345");
  EXPECT_EQ(m, want);
}

TEST(ParseMedicationPrescriptionLeaf, RecipeFromTheRecipeLine) {
  // In these cases a LIN text is used only when the CLI segments give no usable name, and its
  // outcome then depends on the PRE text as well.
  struct Case {
    structure::SegmentGroup group;
    const char* recipe;
  } cases[] = {
      {Group({"FTX+LIN+++Med?: Amoxicilline 500mg 3dd1.", "FTX+PRE+++3DD1"}), "Amoxicilline 500mg"},
      {Group({"FTX+LIN+++Med?: Med?: X"}), "X"},
      {Group({"FTX+LIN+++med?: X"}), "med: X"},
      // A blank VRS name counts as missing, and then MED is not consulted.
      {Group({"CLI+VRS+::: \r", "CLI+MED+:::Other", "FTX+LIN+++Line"}), "Line"},
      {Group({"CLI+MED+:::Name ", "FTX+LIN+++Line"}), "Name "},
      {Group({"CLI+VRS+1", "CLI+MED+:::Med name", "FTX+LIN+++Line"}), "Med name"},
      // The instructions must stand after a space and before . or white space or the end.
      {Group({"FTX+LIN+++X 1?+1 tab", "FTX+PRE+++1?+1"}), "X tab"},
      {Group({"FTX+LIN+++X (zo nodig)", "FTX+PRE+++(zo nodig)"}), "X"},
      {Group({"FTX+LIN+++X (zo nodig)!", "FTX+PRE+++(zo nodig)"}), "X (zo nodig)!"},
      {Group({"FTX+LIN+++X-3dd1", "FTX+PRE+++3dd1"}), "X-3dd1"},
      {Group({"FTX+LIN+++X  y . z..", "FTX+PRE"}), "X y  z"},
      {structure::SegmentGroup(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.group).Recipe, c.recipe);
}

TEST(ParseMedicationPrescriptionLeaf, StartDateFallsBackOnEmptyValues) {
  // Usage 7 is present but has no date, so usage 2 is taken, ahead of the earlier date under usage
  // 4.
  EXPECT_EQ(Parse(Group({"DTM+7::102", "DTM+2:20200105:102", "DTM+4:20200101:102"})).StartDate,
            KeepDate("20200105", "CCYYMMDD"));
  EXPECT_EQ(Parse(Group({"DTM+4:20200101:102"})).StartDate, KeepDate("20200101", "CCYYMMDD"));
  MedicationPrescriptionLeaf none = Parse(Group({"DTM+36::102", "DTM+36:20200101:102"}));
  EXPECT_EQ(none.StartDate, EdiDate{});
  // The first DTM 36 wins although its date is empty. The format is still recorded, so the result
  // differs from a default EdiDate.
  EXPECT_EQ(none.EndDate, KeepDate("", "CCYYMMDD"));
}

// Free texts of interleaved kinds, and the first date of each usage.
TEST(ParseMedicationPrescriptionLeaf, InterleavedTextsAndRepeatedDates) {
  MedicationPrescriptionLeaf m = Parse(Group({
      "FTX+PRE+++eens",
      "DTM+36:20200301:102",
      "FTX+MAG+++m1",
      "FTX+LIN+++Zalf eens daags",
      "FTX+ZZZ+++overig",
      "DTM+4:20200101:102",
      "FTX+PRE+++daags",
      "DTM+36:20200401:102",
      "DTM+4:20200201:102",
      "FTX+MAG+++m2",
  }));
  // Segments of one kind are joined by a line break in message order, whatever stands between
  // them.
  EXPECT_EQ(m.Instructions, "eens\ndaags");
  EXPECT_EQ(m.MagOms, "m1\nm2");
  // Nothing is cut: the instructions hold a line break between the two words, where the recipe
  // line has a space.
  EXPECT_EQ(m.Recipe, "Zalf eens daags");
  // With usages 7 and 2 absent, usage 4 supplies the start, and its first segment beats the one
  // for 1 February.
  EXPECT_EQ(m.StartDate, KeepDate("20200101", "CCYYMMDD"));
  EXPECT_EQ(m.EndDate, KeepDate("20200301", "CCYYMMDD"));
}

TEST(ParseMedicationPrescriptionLeaf, FlagsAndProductCodes) {
  MedicationPrescriptionLeaf m = Parse(Group({
      "S11+1+c+b",
      "CLI+MED+1:HPK",
      "CLI+MED+:HPK",
      "CLI+VRS+2:GPK",
      "CLI+VRS+3:ATC",
      "CLI+MED+4:KNMP",
      "CLI+MED+5:PRK",
      "CLI+MED+6:ZZZ",
      "CLI+XYZ+7:GPK",
      "CLI+MAG+8:PRK",
      "SPC+1+98765:GPK",
      "FTX+MAG+++magistraal",
  }));
  // The flags compare exactly, so lower case "c" and "b" do not set them.
  EXPECT_FALSE(m.Chronic);
  EXPECT_FALSE(m.Guarded);
  EXPECT_EQ(m.Hpk, "");       // a later empty code overwrites
  EXPECT_EQ(m.Gpk, "98765");  // from SPC for the MAG segment
  EXPECT_EQ(m.Atc, "3");
  EXPECT_EQ(m.Knmp, "4");
  // Not 8: for a MAG segment the code and list in the CLI itself are ignored. The 7 of the XYZ
  // segment is likewise not used for Gpk.
  EXPECT_EQ(m.Prk, "5");
  EXPECT_TRUE(m.Magistral);
  EXPECT_EQ(m.MagOms, "magistraal");
  // A MAG segment counts only in last place.
  EXPECT_FALSE(Parse(Group({"CLI+MAG", "CLI+MED"})).Magistral);
  EXPECT_TRUE(Parse(Group({"CLI+MED", "CLI+MAG"})).Magistral);
  EXPECT_FALSE(Parse(structure::SegmentGroup()).Magistral);
}

TEST(ParseMedicationPrescriptionLeaf, WarnsForSeveralS11SPRAndSPCSegments) {
  util::testing::StderrCapture capture;
  Parse(Group({"S11+1", "S11+2", "SPR", "CLI+MAG", "SPC+1+1:GPK", "SPC+2+2:ZZ"}));
  const std::string s11 = "FieldValue: unexpected multiple values [[\"S11\"] [\"1\"] [\"S11\"] [\"2\"]]\n";
  const std::string spc =
      "FieldValue: unexpected multiple values [[\"SPC\"] [\"1\"] [\"1\" \"GPK\"] [\"SPC\"] [\"2\"] [\"2\" \"ZZ\"]]\n";
  // S11 is read twice, for Chronic and Guarded, and SPC twice, for the list name and the code. The
  // second SPC read happens because the first segment's list, GPK, is a known one. The single SPR
  // gives no warning.
  EXPECT_EQ(capture.Take(), s11 + s11 + spc + spc);
}

TEST(QTYParse, QuantityTextAndContinuousFlag) {
  struct Case {
    std::vector<edi::Segment> ss;
    const char* text;
    bool continuous;
  } cases[] = {
      {Segs({"QTY+AED:30000"}), "30 stuks", false},
      {Segs({"QTY+AED:1500"}), "1 stuks", false},
      {Segs({"QTY+AED:500"}), "", false},
      {Segs({"QTY+TOT:2", "QTY+ITR:3"}), "2 totaal, 3 aantal herhalingen", false},
      {Segs({"QTY+XYZ:5"}), "5 XYZ", false},
      {Segs({"QTY+143:2", "QTY+ITD:20200101"}), "", false},
      {Segs({"QTY+ITC"}), "", true},
      {Segs({"QTY", "QTY+46:3"}), " , 3 stuks", false},
      {Segs({"QTY+DTD:1", "QTY+ITC:1", "QTY+AED:2000"}), "1 eenheden, 2 stuks", true},
      {{}, "", false},
  };
  // The bare QTY in the table yields a piece of one space. The text is then no longer empty, so
  // the next piece brings its separator, which gives " , 3 stuks".
  for (const Case& c : cases) {
    Quantity q = QTYParse(c.ss);
    EXPECT_EQ(q.text, c.text);
    EXPECT_EQ(q.continuous, c.continuous);
  }
}

TEST(CLIByType, FirstNonEmptyNameOfTheKind) {
  auto ss = Segs({"CLI+VRS", "CLI+MED+:::A", "CLI+VRS+:::B"});
  // The first VRS segment has no name and is passed over for the third segment.
  EXPECT_EQ(CLIByType(ss, "VRS"), "B");
  EXPECT_EQ(CLIByType(ss, "MED"), "A");
  EXPECT_EQ(CLIByType(ss, "MAG"), "");
}

}  // namespace
}  // namespace deconstruct
