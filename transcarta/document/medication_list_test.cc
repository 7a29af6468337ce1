/*
 * Checks how prescriptions are filed into a Document: which ones share a head, which values that
 * head shows, and where a missing start date comes from. The filing tests build entries with small
 * helpers, file them in a chosen order into a new Document, and read back the list, the index by
 * name or the folds. A last test fixes an entry's one-line text form.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deconstruct/texts_testing.h"
#include "transcarta/document/document.h"
#include "transcarta/document/medication_filing.h"
#include "transcarta/document/sort.h"

namespace document {
namespace {

using deconstruct::EdiDate;
using deconstruct::MedicationPrescriptionLeaf;
using deconstruct::testing::KeepDate;
using deconstruct::testing::KeepText;

// An empty argument gives a default date, as for a prescription that carries none, and never
// reaches KeepDate.
EdiDate Day(const char* yyyymmdd) { return yyyymmdd[0] ? KeepDate(yyyymmdd, "CCYYMMDD") : EdiDate{}; }

// Quantity is built from instr, so prescriptions with different instructions also differ in
// quantity, and a takeover shows in both.
MedicationPrescription Rx(const char* recipe, const char* start, const char* end, const char* instr = "",
                          bool chronic = false) {
  MedicationPrescriptionLeaf l;
  l.Recipe = KeepText(recipe);
  l.StartDate = Day(start);
  l.EndDate = Day(end);
  l.Instructions = KeepText(instr);
  l.Quantity = KeepText(std::string(instr) + " qty");
  l.Chronic = chronic;
  return MedicationPrescriptionFromLeaf(l);
}

// Takes the stored digits, not the text form: 20200110 here, where String gives 2020-01-10.
std::vector<std::string> Starts(const MedicationPrescriptions& l) {
  std::vector<std::string> out;
  for (const MedicationPrescription* mp : l) out.push_back(std::string(mp->StartDate.Date));
  return out;
}

TEST(AddMedication, FoldsByNameAndHeadTakesNewestValues) {
  Document d;
  MedicationPrescription first = Rx("Paracetamol", "20200110", "20200410", "3dd1", true);
  first.Continuous = true;
  first.Prescriber = KeepText("01");
  first.Hpk = KeepText("123");
  AddMedication(d, first, {}, true);
  MedicationPrescription newer = Rx("Paracetamol", "20200301", "20200601", "2dd1", false);
  newer.Continuous = false;
  newer.Prescriber = KeepText("02");
  newer.Hpk = KeepText("456");
  AddMedication(d, newer, {}, true);
  // Starts before the head's 20200301, so it only joins the fold and the head keeps 2dd1.
  AddMedication(d, Rx("Paracetamol", "20191201", "20200101", "1dd1", true), {}, true);

  ASSERT_EQ(d.Medication.size(), 1u);
  const MedicationPrescription& head = *d.Medication[0];
  EXPECT_EQ(d.MedicationMap.at("Paracetamol"), &head);
  // The five values of the newest prescription; the rest from the first.
  EXPECT_EQ(head.StartDate, Day("20200301"));
  EXPECT_EQ(head.EndDate, Day("20200601"));
  EXPECT_EQ(head.Instructions, "2dd1");
  EXPECT_EQ(head.Quantity, "2dd1 qty");
  EXPECT_FALSE(head.Chronic);
  EXPECT_TRUE(head.Continuous);
  EXPECT_EQ(head.Prescriber, "01");
  EXPECT_EQ(head.Hpk, "123");
  // The fold: a copy of the first as received, then the others as read.
  ASSERT_EQ(head.Fold.size(), 3u);
  // The copy must be an entry of its own: were it the head itself, the takeover by the second
  // prescription would have overwritten the first one's dates and dosage.
  EXPECT_NE(head.Fold[0], &head);
  EXPECT_EQ(static_cast<const MedicationPrescriptionLeaf&>(*head.Fold[0]),
            static_cast<const MedicationPrescriptionLeaf&>(first));
  EXPECT_EQ(Starts(head.Fold), (std::vector<std::string>{"20200110", "20200301", "20191201"}));
  for (const MedicationPrescription* f : head.Fold) EXPECT_TRUE(f->Fold.empty());
  Sort(d.Medication[0]->Fold);
  EXPECT_EQ(Starts(head.Fold), (std::vector<std::string>{"20200301", "20200110", "20191201"}));
}

TEST(AddMedication, NewerRuleOnEqualStarts) {
  struct Case {
    const char* head_end;
    const char* end;
    bool takes_over;
  };
  // With equal starts the ends decide, and a tie goes to the later arrival: 20200601 against
  // 20200601 takes over, 20200501 does not. A missing end has an empty text form, less than any
  // date's, so it takes over only from another missing one.
  const Case cases[] = {
      {"20200601", "20200601", true}, {"20200601", "20200701", true}, {"20200601", "20200501", false}, {"", "", true},
      {"20200601", "", false},        {"", "20200601", true},
  };
  for (const Case& c : cases) {
    Document d;
    AddMedication(d, Rx("X", "20200101", c.head_end, "oud"), {}, true);
    AddMedication(d, Rx("X", "20200101", c.end, "nieuw"), {}, true);
    ASSERT_EQ(d.Medication.size(), 1u);
    EXPECT_EQ(d.Medication[0]->Instructions, c.takes_over ? "nieuw" : "oud") << c.head_end << " vs " << c.end;
    EXPECT_EQ(d.Medication[0]->Fold.size(), 2u);
  }
}

// Six names make four heads: letter case and a trailing space count, so only exact repeats fold. A
// fold of 2 is the head's own copy plus one repeat.
TEST(AddMedication, NamesAreComparedExactly) {
  Document d;
  for (const char* name : {"Paracetamol", "paracetamol", "Paracetamol ", "", "", "Paracetamol"}) {
    AddMedication(d, Rx(name, "20200101", ""), {}, true);
  }
  ASSERT_EQ(d.Medication.size(), 4u);
  EXPECT_EQ(d.MedicationMap.size(), 4u);
  EXPECT_EQ(d.MedicationMap.at("")->Fold.size(), 2u);
  EXPECT_EQ(d.MedicationMap.at("Paracetamol")->Fold.size(), 2u);
  EXPECT_EQ(d.MedicationMap.at("paracetamol")->Fold.size(), 1u);
}

// The contact's date is set before filing, so the head and the copy made from it for the fold both
// carry it.
TEST(AddMedication, MissingStartTakesTheContactDate) {
  for (bool fold : {true, false}) {
    Document d;
    AddMedication(d, Rx("X", "", "20200601"), KeepDate("20200505", "CCYYMMDD"), fold);
    ASSERT_EQ(d.Medication.size(), 1u);
    EXPECT_EQ(d.Medication[0]->StartDate, KeepDate("20200505", "CCYYMMDD"));
    if (fold) {
      EXPECT_EQ(d.Medication[0]->Fold[0]->StartDate, KeepDate("20200505", "CCYYMMDD"));
    }
  }
}

TEST(AddMedication, FoldingOffKeepsEveryPrescription) {
  Document d;
  AddMedication(d, Rx("X", "20200101", ""), {}, false);
  AddMedication(d, Rx("X", "20200201", ""), {}, false);
  ASSERT_EQ(d.Medication.size(), 2u);
  EXPECT_TRUE(d.MedicationMap.empty());
  for (const MedicationPrescription* mp : d.Medication) EXPECT_TRUE(mp->Fold.empty());
}

// Each fold reaches 1000: the head's copy plus 999 repeats. The list, the map and the folds hold
// pointers to entries, which must stay valid while 2002 prescriptions are stored and after the
// Document is moved.
TEST(AddMedication, ReferencesSurviveGrowthAndMoves) {
  Document d;
  for (int i = 0; i < 2000; ++i) AddMedication(d, Rx(i % 2 ? "A" : "B", "20200101", ""), {}, true);
  Document moved = std::move(d);
  ASSERT_EQ(moved.Medication.size(), 2u);
  EXPECT_EQ(moved.MedicationMap.at("A")->Fold.size(), 1000u);
  EXPECT_EQ(moved.MedicationMap.at("B")->Fold.back()->Recipe, "B");
}

TEST(MedicationPrescription, String) {
  MedicationPrescriptionLeaf l;
  l.StartDate = Day("20200110");
  l.EndDate = Day("20200410");
  l.Recipe = KeepText("Paracetamol 500mg");
  l.Instructions = KeepText("3dd1");
  l.Quantity = KeepText("30 stuks");
  EXPECT_EQ(MedicationPrescriptionFromLeaf(l).String(),
            "start=2020-01-10 end=2020-04-10 recipe=Paracetamol 500mg instr=3dd1 qty=30 stuks chronic=false");
  // The leaf was copied into the first entry, not moved, so it can be changed and used again.
  l.Chronic = true;
  l.EndDate = {};
  EXPECT_EQ(MedicationPrescriptionFromLeaf(l).String(),
            "start=2020-01-10 end= recipe=Paracetamol 500mg instr=3dd1 qty=30 stuks chronic=true");
}

}  // namespace
}  // namespace document
