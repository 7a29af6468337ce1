/*
 * Feeds small interchange texts to the assembly and checks the Journal and Medication it leaves in
 * the Document. WithContacts puts the parties, the patient and the trailer around a body of
 * contacts, testing::AssembleMessage reads the result, and the test then looks at the returned
 * error and record. One case brings its own structure description to make the walk fail inside a
 * contact.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deconstruct/texts_testing.h"
#include "transcarta/document/assembly_testing.h"
#include "transcarta/document/document.h"

namespace document {
namespace {

using deconstruct::testing::KeepDate;

// The head, a GP with anchor 3, a patient, then body.
std::string WithContacts(std::string_view body) {
  std::string m(testing::kHead);
  m += "S01+3'\nNAD+GP+++Bakker'\n";
  m += "S02+1'\nPNA+PAT+P1'\n";
  m += body;
  // The trailer gives a segment count of 1 whatever body holds, so the cases that expect no error
  // rely on that count not being enforced.
  m += "UNT+1+1'\nUNZ+1+REF'\n";
  return m;
}

// Ends in a segment terminator, so more groups can follow it. Being a view, it is wrapped in
// std::string where it is joined with +.
constexpr std::string_view kPrescription =
    "S11+1+C'\nCLI+VRS+2167751:HPK::PARACETAMOL 500MG'\nQTY+46:30'\nDTM+7:20211115:102'\nFTX+PRE+++3dd1'\n";

TEST(ParseContact, LinesMeasurementsAndPrescriptions) {
  auto a =
      testing::AssembleMessage(WithContacts("S06+1+:::Consult'\nDTM+193:20211115:102'\nRFF+G1:3'\n"
                                            "S07+1+S'\nFTX+ZZZ+++Hoofdpijn'\nRFF+G3:E2'\n"
                                            "S07+2+O'\nRFF+G3:E2'\n"  // no text: no line
                                            "S07+3+O'\nFTX+ZZZ+++RR 152/94'\nFTX+ZZZ+++Pols 72'\n"
                                            "S08+1'\nINV+1+:::Glucose ('\nRSL+NV+5.6++:::mmol/l+1'\nRFF+G3:E1'\n"
                                            "S09+1+E'\nFTX+ZZZ+++Spanningshoofdpijn'\n"
                                            "S10+1+P'\nFTX+ZZZ+++Controle'\n" +
                                            std::string(kPrescription)));
  ASSERT_FALSE(a.err) << a.err.Text();
  const Document& d = a.doc;
  ASSERT_EQ(d.Journal.size(), 1u);
  const JournalEntry& e = d.Journal[0];
  EXPECT_EQ(e.Author, "3");
  EXPECT_EQ(e.AuthorName, "Bakker");
  EXPECT_EQ(e.Kind, "Consult");
  EXPECT_EQ(e.Date, KeepDate("20211115", "CCYYMMDD"));
  // Three S07 groups, one S09 and one S10 make five candidates; the S07 without text falls out,
  // leaving four.
  ASSERT_EQ(e.Lines.size(), 4u);
  EXPECT_EQ(e.Lines[0].SOEP, "S");
  EXPECT_EQ(e.Lines[0].Text, "Hoofdpijn");
  EXPECT_EQ(e.Lines[0].Episode, "E2");
  // Both FTX texts of the one group are joined by a newline into a single line.
  EXPECT_EQ(e.Lines[1].Text, "RR 152/94\nPols 72");
  EXPECT_EQ(e.Lines[2].SOEP, "E");
  EXPECT_EQ(e.Lines[3].SOEP, "P");
  ASSERT_EQ(e.Results.size(), 1u);
  // The open parenthesis at the end of the name is cut off, and value and unit are joined by a
  // space.
  EXPECT_EQ(e.Results[0].Kind, "Glucose");
  EXPECT_EQ(e.Results[0].Result, "5.6 mmol/l");
  ASSERT_EQ(d.Medication.size(), 1u);
  EXPECT_EQ(d.Medication[0]->Recipe, "PARACETAMOL 500MG");
}

TEST(ParseContact, KindAuthorAndDroppedEntries) {
  auto a = testing::AssembleMessage(
      WithContacts("S06+1+:::overig'\nDTM+193:20210106:102'\nRFF+G1:3'\nS07+1+S'\nFTX+ZZZ+++a'\n"
                   "S06+2+:::Overig'\nDTM+193:20210105:102'\nRFF+G1:77'\nS07+1+S'\nFTX+ZZZ+++b'\n"
                   "S06+3+:::OVERIG'\nDTM+193:20210104:102'\nS07+1+S'\nFTX+ZZZ+++c'\n"
                   "S06+4+:::overige'\nDTM+193:20210103:102'\nS07+1+S'\nFTX+ZZZ+++d'\n"
                   "S06+7+:::OVER\xC4\xB0G'\nDTM+193:20210103:102'\nS07+1+S'\nFTX+ZZZ+++g'\n"  // U+0130 lowers to i
                   "S06+8+:::\xC3\xB6verig'\nDTM+193:20210103:102'\nS07+1+S'\nFTX+ZZZ+++h'\n"
                   "S06+5+:::Consult'\nDTM+193:20210102:102'\n" +  // only a prescription: no entry
                   std::string(kPrescription) +
                   "S06+6+:::Consult'\nDTM+193:20210101:102'\nS07+1+S'\n"  // no line with text: no entry
                   ));
  ASSERT_FALSE(a.err) << a.err.Text();
  const JournalEntries& j = a.doc.Journal;
  // Of eight contacts, two give no entry. The dates fall from 6 to 3 January, where the last three
  // tie and keep message order, so j follows the message.
  ASSERT_EQ(j.size(), 6u);
  EXPECT_EQ(j[0].Kind, "");
  EXPECT_EQ(j[0].AuthorName, "Bakker");
  EXPECT_EQ(j[1].Kind, "");
  EXPECT_EQ(j[1].Author, "77");
  EXPECT_EQ(j[1].AuthorName, "77");
  EXPECT_EQ(j[2].Kind, "");
  EXPECT_EQ(j[2].Author, "");
  // One letter more than overig, so the kind is kept: only a match of the whole word, letter case
  // aside, is blanked.
  EXPECT_EQ(j[3].Kind, "overige");
  EXPECT_EQ(j[4].Kind, "");
  EXPECT_EQ(j[5].Kind, "\xC3\xB6verig");
  // The contact that held only a prescription gave no entry, yet its prescription is filed.
  EXPECT_EQ(a.doc.Medication.size(), 1u);
}

TEST(ParseContact, GroupOutOfOrderEndsTheContacts) {
  auto a = testing::AssembleMessage(
      WithContacts("S06+1+:::Consult'\nDTM+193:20210101:102'\n"
                   "S07+1+S'\nFTX+ZZZ+++Eerste'\n"
                   "S08+1'\nINV+1+:::Gewicht'\nRSL+NV+80++:::kg'\n"
                   "S07+2+S'\nFTX+ZZZ+++Te laat'\n"
                   "S06+2+:::Consult'\nDTM+193:20210102:102'\nS07+1+S'\nFTX+ZZZ+++Nooit gelezen'\n"));
  // S07 may not come back after S08: reading stops there without an error, what came before is
  // kept, and the second S06 is never reached.
  ASSERT_FALSE(a.err) << a.err.Text();
  ASSERT_EQ(a.doc.Journal.size(), 1u);
  ASSERT_EQ(a.doc.Journal[0].Lines.size(), 1u);
  EXPECT_EQ(a.doc.Journal[0].Lines[0].Text, "Eerste");
  EXPECT_EQ(a.doc.Journal[0].Results.size(), 1u);
}

TEST(ParseContact, JournalNewestFirstTiesInMessageOrder) {
  auto a = testing::AssembleMessage(WithContacts(
      "S06+1+:::A'\nDTM+193:20190704:102'\nS07+1+S'\nFTX+ZZZ+++a'\n"
      "S06+2+:::B'\nDTM+193:202107040900:203'\nS07+1+S'\nFTX+ZZZ+++b'\n" +
      std::string(kPrescription) +
      "S06+3+:::C'\nS07+1+S'\nFTX+ZZZ+++c'\n"  // no date: last
      "S06+4+:::D'\nDTM+193:202107041400:203'\nS07+1+S'\nFTX+ZZZ+++d'\n"
      "S06+5+:::E'\nDTM+193:20210704:102'\nS07+1+S'\nFTX+ZZZ+++e'\n"
      "S06+6+:::F'\nDTM+193:20210704'\nS07+1+S'\nFTX+ZZZ+++f'\n"));  // raw 20210704 sorts before 2021-07-04
  ASSERT_FALSE(a.err) << a.err.Text();
  std::vector<std::string> kinds;
  for (const JournalEntry& e : a.doc.Journal) kinds.push_back(std::string(e.Kind));
  // B, D and E share 4 July 2021 and stay in message order: had the time of day counted, D at
  // 14:00 would precede B at 09:00.
  EXPECT_EQ(kinds, (std::vector<std::string>{"F", "B", "D", "E", "A", "C"}));
}

TEST(ParseContact, WalkerErrorInsideAContactEndsTheAssembly) {
  // RFF is mandatory between FTX and QTY here, and the body goes from FTX straight to QTY, which
  // makes the walker fail at that point.
  auto description = structure::LoadStructureDescription(R"({"format":[
    {"name":"UNH"},{"name":"BGM"},{"name":"S01","children":[{"name":"NAD"}]},{"name":"S02","children":[{"name":"PNA"}]},
    {"name":"S06","children":[{"name":"DTM"},
      {"name":"S07","children":[{"name":"FTX"},{"name":"RFF","mandatory":true},{"name":"QTY"}]}]}]})");
  auto a = testing::AssembleMessage(WithContacts("S06+1'\nS07+1+S'\nFTX+ZZZ+++a'\nQTY+1:1'\n"),
                                    {.description = description.get()});
  EXPECT_EQ(a.err, structure::ErrSkippedMandatoryNode) << a.err.Text();
}

}  // namespace
}  // namespace document
