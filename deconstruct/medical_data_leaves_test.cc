/*
 * Checks the leaves of episodes, indicators and contacts on groups built from literal segments.
 * Each test parses into a local TextArena and compares the texts as a list in declared order, with
 * dates checked on their own. The lists hold views into the arena, so it has to live as long as
 * they are used. The last test counts the warnings that repeated segments cause, which fixes how
 * often each leaf reads them.
 */
#include "deconstruct/medical_data_leaves.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "deconstruct/journal.h"
#include "deconstruct/segments_testing.h"
#include "deconstruct/texts_testing.h"
#include "util/stderr_capture_testing.h"

namespace deconstruct {
namespace {

using fixture::Group;
using testing::KeepDate;

// A record's texts in declared order, for comparing with expected texts.
std::vector<std::string_view> Texts(const Measurement& m) {
  return {m.Kind, m.Identification, m.Result, m.Description, m.Episode};
}
std::vector<std::string_view> Texts(const JournalLine& l) { return {l.SOEP, l.Text, l.Episode}; }
// Start and End are not texts, so they are left out and compared separately.
std::vector<std::string_view> Texts(const MedicalGroupHeader& h) { return {h.Anchor, h.Kind, h.HeaderType}; }
std::vector<std::string_view> Texts(const MedicalGroupLeaf& l) {
  return {l.Title, l.Description, l.ICPC, l.IndicatorKind};
}

// Each group has one of the two dates, 194 for the start or 206 for the end, and the other must
// stay equal to EdiDate{}. The last group has no S03, so there is no kind to look up and
// HeaderType is empty.
TEST(ParseMedicalGroupHeaderLeaf, KindAnchorDatesAndLetter) {
  TextArena texts;
  MedicalGroupHeader h = ParseMedicalGroupHeaderLeaf(Group({"S03+A1+EPI", "DTM+194:20200101:102"}), texts);
  EXPECT_EQ(Texts(h), (std::vector<std::string_view>{"A1", "EPI", "E"}));
  EXPECT_EQ(h.Start, KeepDate("20200101", "CCYYMMDD"));
  EXPECT_EQ(h.End, EdiDate{});
  h = ParseMedicalGroupHeaderLeaf(Group({"S03+A2+XYZ", "DTM+206:20210101:102"}), texts);
  EXPECT_EQ(Texts(h), (std::vector<std::string_view>{"A2", "XYZ", "XYZ"}));
  EXPECT_EQ(h.Start, EdiDate{});
  EXPECT_EQ(h.End, KeepDate("20210101", "CCYYMMDD"));
  EXPECT_EQ(ParseMedicalGroupHeaderLeaf(Group({"DTM+194:20200101:102"}), texts).HeaderType, "");
}

// The second FTX has the subject "X" and is still taken, since the description covers all
// subjects; each segment gives one line, hence "a\nb".
TEST(ParseMedicalGroupLeaf, TitleDescriptionICPCAndKind) {
  TextArena texts;
  EXPECT_EQ(Texts(ParseMedicalGroupLeaf(Group({"CIN+DI+K86.00:ICPC1V00::Diabetes mellitus", "FTX++++a", "FTX+X+++b"}),
                                        texts)),
            (std::vector<std::string_view>{"Diabetes mellitus", "a\nb", "K86", "DI"}));
  // With the code list "ICD10" only the ICPC code is lost; title and kind are still read.
  EXPECT_EQ(Texts(ParseMedicalGroupLeaf(Group({"CIN+DI+K86.00:ICD10::Diabetes mellitus"}), texts)),
            (std::vector<std::string_view>{"Diabetes mellitus", "", "", "DI"}));
  EXPECT_EQ(ParseMedicalGroupLeaf(structure::SegmentGroup(), texts), MedicalGroupLeaf{});
  // A description that repeats the title reads as the title.
  const std::string long_title(60, 't');
  MedicalGroupLeaf same =
      ParseMedicalGroupLeaf(Group({"CIN+DI+K86.00:ICPC1V00::" + long_title, "FTX++++" + long_title}), texts);
  EXPECT_EQ(same.Title, long_title);
  EXPECT_EQ(same.Description, long_title);
}

// The G3 reference stands before G1 and must not be taken for the practitioner.
TEST(ParseJournalHeaderLeaf, KindDateAndAuthor) {
  TextArena texts;
  JournalHeader h =
      ParseJournalHeaderLeaf(Group({"S06+1+:::Visite", "DTM+193:20200131:102", "RFF+G3:A1", "RFF+G1:P1"}), texts);
  EXPECT_EQ(h.Kind, "Visite");
  EXPECT_EQ(h.JournalDate, KeepDate("20200131", "CCYYMMDD"));
  EXPECT_EQ(h.Practitioner, "P1");
  EXPECT_EQ(ParseJournalHeaderLeaf(Group({"S06"}), texts), JournalHeader{});
}

TEST(ParseJournalLineLeaf, SOEPFromTheGroupsOwnSegment) {
  TextArena texts;
  JournalLine l =
      ParseJournalLineLeaf(Group({"S09+1+S", "FTX++++line one", "FTX++++line two", "RFF+G3:A1"}), "S09", texts);
  EXPECT_EQ(Texts(l), (std::vector<std::string_view>{"S", "line one\nline two", "A1"}));
  // The group holds S09 but is asked for S07, so there is no segment to read the SOEP from.
  EXPECT_EQ(ParseJournalLineLeaf(Group({"S09+1+S"}), "S07", texts).SOEP, "");
  // G1 has the wrong qualifier and G3 an empty reference, so neither gives an episode.
  EXPECT_EQ(ParseJournalLineLeaf(Group({"S07+1+O", "RFF+G1:X", "RFF+G3:"}), "S07", texts).Episode, "");
}

// RSL holds the value in element 2, the unit in (4,3) and the range code in element 5. Codes 0 and
// 1 become words, while 7 is not in the table and stays as it is. The result keeps its space in
// each row, even for an empty group.
TEST(ParseMeasurementLeaf, ResultAlwaysHasTheSpace) {
  struct Case {
    structure::SegmentGroup group;
    std::vector<std::string_view> want;
  } cases[] = {
      {Group({"INV+1+:::Glucose (", "RSL+NV+5.6++:::mmol/l+1", "FTX++++nuchter", "RFF+G3:E1"}),
       {"Glucose", "Buiten normaalwaarden", "5.6 mmol/l", "nuchter", "E1"}},
      {Group({"INV+1+:::Glucose (nuchter)", "RSL+NV+5.6+++7"}), {"Glucose (nuchter)", "7", "5.6 ", "", ""}},
      {Group({"INV+1+:::Glucose  ("}), {"Glucose ", "", " ", "", ""}},
      {Group({"RSL+NV++++0"}), {"", "Binnen normaalwaarden", " ", "", ""}},
      {structure::SegmentGroup(), {"", "", " ", "", ""}},
  };
  TextArena texts;
  for (const Case& c : cases) EXPECT_EQ(Texts(ParseMeasurementLeaf(c.group, texts)), c.want);
}

TEST(MedicalLeaves, WarnOncePerFieldReadFromSeveralSegments) {
  util::testing::StderrCapture capture;
  TextArena texts;
  ParseMedicalGroupHeaderLeaf(Group({"S03+A", "S03+B"}), texts);
  const std::string s03 = "FieldValue: unexpected multiple values [[\"S03\"] [\"A\"] [\"S03\"] [\"B\"]]\n";
  // Anchor and Kind each read S03 once, which gives two lines. HeaderType works from the stored
  // Kind and adds none.
  EXPECT_EQ(capture.Take(), s03 + s03);
  ParseMeasurementLeaf(Group({"RSL", "RSL", "INV"}), texts);
  const std::string rsl = "FieldValue: unexpected multiple values [[\"RSL\"] [\"RSL\"]]\n";
  // The three lines come from the value, the unit and the range code. The single INV and the
  // absent FTX and RFF are silent.
  EXPECT_EQ(capture.Take(), rsl + rsl + rsl);
}

}  // namespace
}  // namespace deconstruct
