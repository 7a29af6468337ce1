/*
 * Checks ParsePatientLeaf and the patient's text form by building groups from written-out EDI
 * segments and comparing the parsed texts with expected ones. Several cases fix how FTX lines are
 * divided: up to and including the first line without a colon they become the patient's memos, and
 * from that line on they form the leaf's own memo. Warnings go to standard error, so the tests
 * concerned with them capture it and compare exact lines, which also fixes how often the fields
 * are read.
 */
#include "deconstruct/patient.h"

#include <gtest/gtest.h>

#include "deconstruct/segments_testing.h"
#include "deconstruct/texts_testing.h"
#include "util/stderr_capture_testing.h"

namespace deconstruct {
namespace {

using fixture::Group;
using testing::KeepDate;
using testing::KeepText;

// The leaf of group, its texts kept for the whole test program.
PatientLeaf Parse(const structure::SegmentGroup& group) {
  // Never deleted, so the texts a returned leaf refers to stay valid after this call.
  static TextArena* texts = new TextArena;
  return ParsePatientLeaf(group, *texts);
}

TEST(ParsePatientLeaf, ReadsEveryField) {
  // In the segments "?:" is an escaped colon, part of the text and not a separator.
  PatientLeaf leaf = Parse(Group({
      "S02+1",
      "PNA+PAT+123456789::999999990+++SU:Jansen+SP:Bakker+TI:dr.+FI:Jan+IN:J.",
      "ADR++:Kerkstraat:12+Utrecht+1234AB",
      "DTM+329:19800515:102",
      "PDI+2",
      "COM+0612345678:09",
      "COM+555:ZZ",
      "COM+556:",
      "FTX+ZZZ+++Huisarts?: Pietersen",
  }));
  const Patient& p = leaf.Patient;
  // Both numbers stand in one PNA element, 123456789::999999990: the first component is the ID and
  // the third the BSN.
  EXPECT_EQ(p.ID, "123456789");
  EXPECT_EQ(p.BSN, "999999990");
  EXPECT_EQ(p.Name, "dr. J. Jan Bakker Jansen");
  EXPECT_EQ(p.StructuredName,
            (PatientName{KeepText("Jan"), KeepText("Jansen"), KeepText("Bakker"), KeepText("dr."), KeepText("J.")}));
  EXPECT_EQ(p.Address, "Kerkstraat 12, 1234AB, Utrecht");
  EXPECT_EQ(p.StructuredAddress,
            (Address{KeepText("Kerkstraat"), KeepText("12"), KeepText("1234AB"), KeepText("Utrecht")}));
  EXPECT_EQ(p.Birthdate, KeepDate("19800515", "CCYYMMDD"));
  EXPECT_EQ(p.Gender, "Vrouw");
  // Qualifier 09 has the word "Mobiel", ZZ has none and stands for itself, and a missing qualifier
  // leaves an empty key. The labelled FTX line comes last and its value keeps the space after the
  // colon.
  EXPECT_EQ(p.OtherFields, (std::vector<KeyValue>{{KeepText("Mobiel"), KeepText("0612345678")},
                                                  {KeepText("ZZ"), KeepText("555")},
                                                  {KeepText(""), KeepText("556")},
                                                  {KeepText("Huisarts"), KeepText(" Pietersen")}}));
  EXPECT_EQ(p.Memos, std::vector<Text>{KeepText("Huisarts: Pietersen")});
  EXPECT_EQ(leaf.Memo, "");
  EXPECT_EQ(p.String(), "name=dr. J. Jan Bakker Jansen birthdate=1980-05-15 gender=Vrouw");
}

TEST(ParsePatientLeaf, LabelledLinesThenTheMemo) {
  PatientLeaf leaf = Parse(Group({
      "FTX+A+++A?: B",
      "FTX+B+++C?:D",
      "FTX+C+++E",
      "FTX+D+++F?: G",
  }));
  EXPECT_EQ(leaf.Patient.OtherFields,
            (std::vector<KeyValue>{{KeepText("A"), KeepText(" B")}, {KeepText("C"), KeepText("D")}}));
  EXPECT_EQ(leaf.Patient.Memos, (std::vector<Text>{KeepText("A: B"), KeepText("C:D"), KeepText("E")}));
  // "E" is the first line without a colon, so it ends the memos and opens the leaf's memo. "F: G"
  // comes after it and is therefore not split, despite its colon.
  EXPECT_EQ(leaf.Memo, "E\nF: G");
}

TEST(ParsePatientLeaf, MemoCases) {
  struct Case {
    structure::SegmentGroup group;
    std::vector<std::pair<std::string_view, std::string_view>> other;
    std::vector<std::string_view> memos;
    const char* memo;
  } cases[] = {
      // A first line without a colon: all of the text is the memo.
      {Group({"FTX++++first", "FTX++++k?:v"}), {}, {"first"}, "first\nk:v"},
      // An empty line has no colon and starts the memo.
      {Group({"FTX++++k?:v", "FTX", "FTX++++rest"}), {{"k", "v"}}, {"k:v", ""}, "rest"},
      // A colon as the first character gives an empty key.
      {Group({"FTX++++?:v"}), {{"", "v"}}, {":v"}, ""},
      // Only the first colon splits.
      {Group({"FTX++++a?:b?:c"}), {{"a", "b:c"}}, {"a:b:c"}, ""},
  };
  for (const Case& c : cases) {
    PatientLeaf leaf = Parse(c.group);
    std::vector<std::pair<std::string_view, std::string_view>> other;
    // Rebuilt as pairs of views so that the table above can use plain literals without an arena.
    for (const KeyValue& kv : leaf.Patient.OtherFields) other.emplace_back(kv.Key, kv.Value);
    EXPECT_EQ(other, c.other);
    EXPECT_EQ(std::vector<std::string_view>(leaf.Patient.Memos.begin(), leaf.Patient.Memos.end()), c.memos);
    EXPECT_EQ(leaf.Memo, c.memo);
  }
}

TEST(ParsePatientLeaf, EmptyGroupGivesAnEmptyPatient) {
  util::testing::StderrCapture capture;
  PatientLeaf leaf = Parse(structure::SegmentGroup());
  EXPECT_EQ(leaf.Patient, Patient{});
  EXPECT_TRUE(leaf.Patient.OtherFields.empty());
  EXPECT_TRUE(leaf.Patient.Memos.empty());
  EXPECT_EQ(leaf.Memo, "");
  EXPECT_EQ(leaf.Patient.Gender, "");
  EXPECT_EQ(capture.Take(), "");
}

TEST(ParsePatientLeaf, TwoPNASegmentsWarnTwelveTimes) {
  util::testing::StderrCapture capture;
  PatientLeaf leaf = Parse(Group({"PNA+PAT++++SU:Jansen", "PNA+PAT+77+++SU:Other+++FI:Jan"}));
  // The first non-empty value wins: "Jansen" beats "Other", while "Jan" and the ID 77 come from
  // the second segment because the first has nothing there.
  EXPECT_EQ(leaf.Patient.Name, "Jan Jansen");
  EXPECT_EQ(leaf.Patient.ID, "77");
  std::string out = capture.Take();
  const std::string line =
      "FieldValue: unexpected multiple values [[\"PNA\"] [\"PAT\"] [\"\"] [\"\"] [\"\"] [\"SU\" \"Jansen\"] [\"PNA\"] "
      "[\"PAT\"] [\"77\"] [\"\"] [\"\"] [\"SU\" \"Other\"] [\"\"] [\"\"] [\"FI\" \"Jan\"]]\n";
  std::string want;
  // A warning prints the whole list and not the field asked for, so the lines are identical and
  // only their number tells the reads apart.
  for (int i = 0; i < 12; ++i) want += line;
  EXPECT_EQ(out, want);
}

TEST(Patient, TextFormPrintsTheBirthDateAsSentWhenUnreadable) {
  Patient p;
  p.Name = KeepText("N");
  p.Gender = KeepText("G");
  // 2021 is not a leap year, so this has eight digits but names no existing day.
  p.Birthdate = KeepDate("20210229", "CCYYMMDD");
  util::testing::StderrCapture capture;
  EXPECT_EQ(p.String(), "name=N birthdate=20210229 gender=G");
  EXPECT_EQ(capture.Take(),
            "EdiDate: Invalid date 20210229 for format CCYYMMDD: parsing time \"20210229\": day out of range\n");
}

}  // namespace
}  // namespace deconstruct
