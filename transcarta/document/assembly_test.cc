#include "transcarta/document/assembly.h"

#include <gtest/gtest.h>

#include <string>

#include "deconstruct/texts_testing.h"
#include "structure/errors.h"
#include "transcarta/document/assembly_testing.h"
#include "util/read_file_testing.h"

namespace document {
namespace {

using testing::AssembleMessage;
using testing::AssembleOptions;
using testing::kHead;

// A missing S02 group is an error, while S01, S03 and S06 groups may be absent, so a message meant
// to succeed carries this piece after its practitioners.
constexpr std::string_view kPatient =
    "S02+1'\n"
    "PNA+PAT+P1::999999990++LN:Jansen+FN:Jan'\n";

std::string Message(std::string_view body) { return std::string(kHead) + std::string(body) + "UNT+9+1'\nUNZ+1+REF'\n"; }

TEST(Assemble, MinimalMessageHasEmptyListsAndDefaultGP) {
  auto a = AssembleMessage(Message(kPatient));
  ASSERT_FALSE(a.err) << a.err.Text();
  const Document& d = a.doc;
  EXPECT_EQ(d.Encoding, "UTF-8");
  EXPECT_EQ(d.HIS, "");
  EXPECT_EQ(d.Patient.ID, "P1");
  EXPECT_TRUE(d.Practitioners.empty());
  deconstruct::Practitioner gp;
  gp.Function = deconstruct::testing::KeepText("Huisarts");
  EXPECT_EQ(d.GP, gp);
  EXPECT_EQ(d.Sender, deconstruct::Practitioner{});
  EXPECT_EQ(d.Recipient, deconstruct::Practitioner{});
  EXPECT_EQ(d.Pharmacy, deconstruct::Practitioner{});
  EXPECT_TRUE(d.Episodes.empty());
  EXPECT_TRUE(d.Indicators.empty());
  EXPECT_TRUE(d.Journal.empty());
  EXPECT_TRUE(d.Medication.empty());
  EXPECT_TRUE(d.EpisodeActive.empty());
  EXPECT_TRUE(d.MedicationMap.empty());
  EXPECT_TRUE(d.Extra.empty());
}

// The first three cases stop in the preamble and the last one at the patient step, yet all four
// give the same error, so c.name is what tells a failing case apart.
TEST(Assemble, MissingGroupsFail) {
  struct Case {
    const char* name;
    std::string interchange;
  };
  const Case cases[] = {
      {"functional group header after UNB", "UNB+UNOC:3+1:30+2:30+211201:1230+REF'\nUNG+X'\nUNH+1+MEDEUR:1:1:LH'\n"},
      {"nothing after UNB", "UNB+UNOC:3+1:30+2:30+211201:1230+REF'\n"},
      {"no BGM after UNH", "UNB+UNOC:3+1:30+2:30+211201:1230+REF'\nUNH+1+MEDEUR:1:1:LH'\nS01+1'\n"},
      {"no patient", Message("S01+1'\nNAD+GP+++Jansen'\n")},
  };
  for (const Case& c : cases) {
    auto a = AssembleMessage(c.interchange);
    EXPECT_EQ(a.err, structure::ErrMissingSegmentGroup) << c.name << ": " << a.err.Text();
  }
}

TEST(Assemble, MessageEndingAfterThePatient) {
  // With nothing mandatory after the patient, the input may end there.
  auto lenient = structure::LoadStructureDescription(
      R"({"format":[{"name":"UNH"},{"name":"BGM"},{"name":"S02","children":[{"name":"PNA"}]},{"name":"S06"}]})");
  auto a = AssembleMessage(std::string(kHead) + std::string(kPatient), {.description = lenient.get()});
  ASSERT_FALSE(a.err) << a.err.Text();
  EXPECT_EQ(a.doc.Patient.ID, "P1");
  EXPECT_TRUE(a.doc.Journal.empty());
}

TEST(Assemble, WalkerErrorsPassUpUnchanged) {
  // A description without UNH at the top level, and one whose mandatory
  // node the message leaves out.
  auto no_unh = structure::LoadStructureDescription(R"({"format":[{"name":"BGM"}]})");
  auto a = AssembleMessage(Message(kPatient), {.description = no_unh.get()});
  EXPECT_EQ(a.err, structure::ErrNotFound) << a.err.Text();

  auto mandatory = structure::LoadStructureDescription(
      R"({"format":[{"name":"UNH"},{"name":"BGM"},{"name":"S01","children":[{"name":"NAD"},{"name":"ADR","mandatory":true},{"name":"COM"}]},{"name":"S02","children":[{"name":"PNA"}]}]})");
  a = AssembleMessage(Message("S01+1'\nNAD+GP+++Jansen'\nCOM+1:TE'\n" + std::string(kPatient)),
                      {.description = mandatory.get()});
  EXPECT_EQ(a.err, structure::ErrSkippedMandatoryNode) << a.err.Text();
}

TEST(ParsePreamble, ReadsHISAndCreationTime) {
  auto a = AssembleMessage(std::string(kHead) + "RFF+HIS:MEDICOM'\nDTM+137:20210304:102'\n" + std::string(kPatient) +
                           "UNT+1+1'\n");
  ASSERT_FALSE(a.err) << a.err.Text();
  EXPECT_EQ(a.doc.HIS, "MEDICOM");
  EXPECT_TRUE(a.doc.Created.Equal(platform::Time::Date(2021, 3, 4, 0, 0, 0, 0)));
  EXPECT_EQ(a.doc.Created.Location().Name(), "UTC");
  EXPECT_EQ(a.warnings, "Creation: 2021-03-04 00:00:00 +0000 UTC\n");
}

TEST(ParsePreamble, UnreadableCreationTimeFallsBackToNow) {
  struct Case {
    std::string dtm;
    std::string warning;  // the start of the first line
  };
  // In order: no DTM at all, a qualifier other than 137, an unknown format code, and a known
  // format holding 30 February. Only the last gets as far as parsing the date, hence its different
  // message.
  const Case cases[] = {
      {"", "No creation time: Unknown date format\n"},
      {"DTM+138:20210304:102'\n", "No creation time: Unknown date format\n"},
      {"DTM+137:20210304:999'\n", "No creation time: Unknown date format\n"},
      {"DTM+137:20210230:102'\n", "No creation time: parsing time "},
  };
  for (const Case& c : cases) {
    // The fallback time is taken somewhere inside the call, so it is bracketed by two clock
    // readings, each widened by a second.
    platform::Time before = platform::Time::Now().Add(-platform::kSecond);
    auto a = AssembleMessage(std::string(kHead) + c.dtm + std::string(kPatient) + "UNT+1+1'\n");
    platform::Time after = platform::Time::Now().Add(platform::kSecond);
    ASSERT_FALSE(a.err) << a.err.Text();
    EXPECT_TRUE(a.warnings.starts_with(c.warning)) << a.warnings;
    // The leading line break requires the creation line to come after the warning, and it must
    // show the same time that was stored in Created.
    EXPECT_NE(a.warnings.find("\nCreation: " + a.doc.Created.String() + "\n"), std::string::npos) << a.warnings;
    EXPECT_TRUE(!a.doc.Created.Before(before) && !a.doc.Created.After(after)) << a.doc.Created.String();
  }
}

TEST(ParsePreamble, TetrahisSwitchesConversionOffUnderLatin1) {
  // 0xE9 is e-acute in Latin-1. The S01 segment that ends the BGM group is
  // already read when the switch happens and keeps its converted form.
  const std::string body =
      "S01+\xE9'\n"
      "NAD+GP+++Caf\xE9'\n" +
      std::string(kPatient) + "UNT+1+1'\n";
  struct Case {
    const char* his;
    const char* syntax;
    const char* encoding;
    const char* anchor;
    const char* name;
  };
  const Case cases[] = {
      {"TETRAHIS", "UNOC", "ISO-8859-1", "\xC3\xA9", "Caf\xE9"},
      {"TETRAHIS", "UNOD", "ISO-8859-1", "\xC3\xA9", "Caf\xE9"},
      {"tetrahis", "UNOC", "ISO-8859-1", "\xC3\xA9", "Caf\xC3\xA9"},
      {"MEDICOM", "UNOC", "ISO-8859-1", "\xC3\xA9", "Caf\xC3\xA9"},
      {"TETRAHIS", "UNOA", "ASCII", "\xC3\xA9", "Caf\xC3\xA9"},
      {"TETRAHIS", "UNOY", "UTF-8", "\xE9", "Caf\xE9"},
  };
  for (const Case& c : cases) {
    std::string head(kHead);
    head.replace(head.find("UNOY"), 4, c.syntax);
    head += "RFF+HIS:" + std::string(c.his) + "'\n";
    auto a = AssembleMessage(head + body);
    ASSERT_FALSE(a.err) << a.err.Text();
    EXPECT_EQ(a.doc.Encoding, c.encoding) << c.syntax;
    EXPECT_EQ(a.doc.HIS, c.his);
    EXPECT_EQ(a.doc.GP.Anchor, c.anchor) << c.his << " " << c.syntax;
    EXPECT_EQ(a.doc.GP.Name, c.name) << c.his << " " << c.syntax;
  }
}

TEST(ParsePractitioners, PlacesEachGroupByItsPartyFunction) {
  auto a =
      AssembleMessage(Message("S01+1'\nNAD+MS+++Eerste'\n"
                              "S01+2'\nNAD+MS+++Tweede'\n"
                              "S01+3'\nNAD+MR+++Ontvanger'\n"
                              "S01'\nNAD+GP+++Zonder'\n"  // a GP without anchor leaves the slot open
                              "S01+5'\nNAD+GP+++Bakker'\n"
                              "S01+6'\nNAD+PH+++Apotheek'\n"
                              "S01+7'\nNAD+BV+++Smit'\n"
                              "S01+8'\nNAD+GP+++Visser'\n"
                              "S01+9'\nNAD+PH+++Tweede apotheek'\n" +
                              std::string(kPatient)));
  ASSERT_FALSE(a.err) << a.err.Text();
  const Document& d = a.doc;
  EXPECT_EQ(d.Sender.Name, "Tweede");
  EXPECT_EQ(d.Recipient.Name, "Ontvanger");
  EXPECT_EQ(d.GP.Anchor, "5");
  EXPECT_EQ(d.GP.Name, "Bakker");
  EXPECT_EQ(d.GP.Function, "Huisarts");
  EXPECT_EQ(d.Pharmacy.Anchor, "6");
  ASSERT_EQ(d.Practitioners.size(), 3u);
  EXPECT_EQ(d.Practitioners[0].Name, "Smit");
  EXPECT_EQ(d.Practitioners[0].Function, "Overige");
  EXPECT_EQ(d.Practitioners[1].Name, "Visser");
  EXPECT_EQ(d.Practitioners[2].Name, "Tweede apotheek");
}

TEST(GetPractitionerName, LooksAtGPPharmacyAndTheList) {
  auto a =
      AssembleMessage(Message("S01+1'\nNAD+MS+++Afzender'\n"
                              "S01+3'\nNAD+GP+++Bakker'\n"
                              "S01+4'\nNAD+PH+++Apotheek'\n"
                              "S01+5'\nNAD+BV+++Smit'\n" +
                              std::string(kPatient)));
  ASSERT_FALSE(a.err) << a.err.Text();
  struct Case {
    const char* anchor;
    const char* want;
  };
  const Case cases[] = {{"3", "Bakker"}, {"4", "Apotheek"}, {"5", "Smit"}, {"1", "1"}, {"99", "99"}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(a.doc.GetPractitionerName(c.anchor), c.want) << c.anchor;

  // Without a GP group, the empty anchor matches the GP slot and its empty name.
  auto b = AssembleMessage(Message(kPatient));
  EXPECT_EQ(b.doc.GetPractitionerName(""), "");
}

}  // namespace
}  // namespace document

namespace document {
namespace {

TEST(Assemble, BundledSampleAssembles) {
  auto a = testing::AssembleMessage(util::testing::ReadTestFile("examples/sample.edi"));
  ASSERT_FALSE(a.err) << a.err.Text();
  const Document& d = a.doc;
  EXPECT_EQ(d.GP.Name, "M.J. de Bakker");
  EXPECT_EQ(d.Practitioners.size(), 2u);
  EXPECT_EQ(d.Episodes.size(), 4u);
  EXPECT_EQ(d.Indicators.size(), 4u);
  // The contact of kind overig carries only prescriptions: no entry.
  ASSERT_EQ(d.Journal.size(), 4u);
  EXPECT_EQ(d.Journal[0].Date.String(), "2021-12-13");
  ASSERT_EQ(d.Medication.size(), 4u);
  EXPECT_EQ(d.Medication[0]->Recipe, "METOPROLOLSUCCINAAT 50MG TABLET MGA");
  EXPECT_EQ(d.Medication[0]->Fold.size(), 3u);
}

}  // namespace
}  // namespace document
