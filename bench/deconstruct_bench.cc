// The leaf parsers on a large record: 100,000 prescriptions and 100,000
// journal lines, with the segment-group maps built up front, and the
// medication dedup on its own to show its share of the prescriptions' time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "deconstruct/dedup_medication.h"
#include "deconstruct/edi_date.h"
#include "deconstruct/journal.h"
#include "deconstruct/prescription_leaf.h"
#include "structure/segment_group.h"
#include "structure/segment_group_testing.h"

namespace {

// Both group builders run this many times and SetItemsProcessed counts by it, so the reported
// rates are per prescription or per journal line, not per pass.
constexpr int kGroups = 100000;

edi::Segment Seg(const edi::Segment::Lists& elements) { return edi::Segment{elements}; }

const char* const kMedicines[] = {"PARACETAMOL 500MG TABLET", "AMOXICILLINE 500MG CAPSULE",
                                  "OMEPRAZOL 20MG CAPSULE MSR", "METFORMINE HCL 500MG TABLET",
                                  "SIMVASTATINE 40MG TABLET"};
const char* const kInstructions[] = {"3 maal daags 1 tablet", "1 maal daags 1 capsule voor het ontbijt",
                                     "2 maal daags 1 tablet", "zo nodig 1 tablet", "1 maal daags 1 tablet a.n."};

// One S11 group as a general-practice system sends it; a handful of
// medicines and instructions repeat through the record, as they do in life.
structure::SegmentGroup Prescription(int i) {
  // The medicine changes with each record and the instruction after every five, so the 25 pairs
  // come round every 25 records. For i = 7 this takes medicine 2 (OMEPRAZOL) and instruction 1
  // (the one before breakfast).
  std::string medicine = kMedicines[i % 5];
  std::string instructions = kInstructions[(i / 5) % 5];
  std::vector<edi::Segment> g;
  g.push_back(Seg({{"S11"}, {std::to_string(i)}, {i % 3 == 0 ? "C" : ""}}));
  // The codes use the same i % 5 as the medicine name, so a code and its name stay paired through
  // the whole record.
  g.push_back(Seg({{"CLI"}, {"VRS"}, {std::to_string(10000 + i % 5), "HPK", "", medicine}}));
  g.push_back(Seg({{"CLI"}, {"MED"}, {std::to_string(20000 + i % 5), "GPK", "", medicine}}));
  g.push_back(Seg({{"QTY"}, {"46", "30"}}));
  g.push_back(Seg({{"QTY"}, {"ITR", "2"}}));
  char start[16];
  // Days stop at 28, so each month gets a valid date: i = 30 gives month 7 and day 3, "20200703".
  // The eight digits and the terminating null fit in the 16 bytes.
  std::snprintf(start, sizeof start, "2020%02d%02d", 1 + i % 12, 1 + i % 28);
  g.push_back(Seg({{"DTM"}, {"7", start, "102"}}));
  g.push_back(Seg({{"DTM"}, {"36", "20211231", "102"}}));
  // The empty lists hold the places of unused elements, which puts the text in the fifth. This
  // line repeats the instructions that the PRE segment carries alone, which gives the dedup an
  // overlap to find.
  g.push_back(Seg({{"FTX"}, {"LIN"}, {}, {}, {"Med: " + medicine + " " + instructions + "."}}));
  g.push_back(Seg({{"FTX"}, {"PRE"}, {}, {}, {instructions}}));
  g.push_back(Seg({{"SPR"}, {"PRS"}, {"01234567"}}));
  return structure::GroupOf(std::move(g));
}

// One S07 journal line with two lines of free text and an episode reference.
structure::SegmentGroup JournalLineGroup(int i) {
  std::vector<edi::Segment> g;
  g.push_back(Seg({{"S07"}, {std::to_string(i)}, {"S"}}));
  g.push_back(Seg({{"FTX"},
                   {"ZZZ"},
                   {},
                   {},
                   {"Patient komt voor controle van de bloeddruk, klachten sinds", "twee weken, geen koorts."}}));
  g.push_back(Seg({{"FTX"}, {"ZZZ"}, {}, {}, {"Advies: rust, terugkomen bij aanhoudende klachten."}}));
  std::string episode = "E";
  episode += std::to_string(i % 40);
  g.push_back(Seg({{"RFF"}, {"G3", episode}}));
  return structure::GroupOf(std::move(g));
}

// The groups are built on the first call and then shared by later ones. They are never deleted, so
// the reference stays valid until the process ends. Call it before the timed loop, or the building
// is measured too.
const std::vector<structure::SegmentGroup>& Prescriptions() {
  static const auto* groups = [] {
    auto* v = new std::vector<structure::SegmentGroup>();
    for (int i = 0; i < kGroups; ++i) v->push_back(Prescription(i));
    return v;
  }();
  return *groups;
}

const std::vector<structure::SegmentGroup>& JournalLines() {
  static const auto* groups = [] {
    auto* v = new std::vector<structure::SegmentGroup>();
    for (int i = 0; i < kGroups; ++i) v->push_back(JournalLineGroup(i));
    return v;
  }();
  return *groups;
}

void BM_PrescriptionLeaves(benchmark::State& state) {
  const auto& groups = Prescriptions();
  for (auto _ : state) {
    // A new arena per iteration keeps texts from piling up over the run; its setup and release
    // count in the measured time.
    deconstruct::TextArena texts;
    for (const auto& g : groups) benchmark::DoNotOptimize(deconstruct::ParseMedicationPrescriptionLeaf(g, texts));
  }
  state.SetItemsProcessed(state.iterations() * kGroups);
}
BENCHMARK(BM_PrescriptionLeaves)->Unit(benchmark::kMillisecond);

// The dedup step alone, on the same recipe lines and instructions.
void BM_DedupMedicationShare(benchmark::State& state) {
  std::vector<std::pair<std::string, std::string>> inputs;
  for (int i = 0; i < kGroups; ++i) {
    std::string instructions = kInstructions[(i / 5) % 5];
    // The left text is the LIN text of Prescription without its "Med: " prefix, and the right text
    // is the instruction it ends with, less the full stop. Building the pairs here keeps the
    // string joining out of the timing.
    inputs.emplace_back(std::string(kMedicines[i % 5]) + " " + instructions + ".", instructions);
  }
  for (auto _ : state) {
    for (const auto& [left, right] : inputs) benchmark::DoNotOptimize(deconstruct::DedupMedication(left, right));
  }
  state.SetItemsProcessed(state.iterations() * kGroups);
}
BENCHMARK(BM_DedupMedicationShare)->Unit(benchmark::kMillisecond);

void BM_JournalLineLeaves(benchmark::State& state) {
  const auto& groups = JournalLines();
  for (auto _ : state) {
    deconstruct::TextArena texts;
    // The tag passed here must be the one that JournalLineGroup puts on the first segment of each
    // group.
    for (const auto& g : groups) benchmark::DoNotOptimize(deconstruct::ParseJournalLineLeaf(g, "S07", texts));
  }
  state.SetItemsProcessed(state.iterations() * kGroups);
}
BENCHMARK(BM_JournalLineLeaves)->Unit(benchmark::kMillisecond);

// A date written by the viewer page's day-first layout, as every
// journal entry and prescription row is: plain dates are written from
// their digits; a layout without that shortcut reads the date as a time.
void BM_EdiDateFormatAs(benchmark::State& state, std::string_view layout) {
  deconstruct::TextArena texts;
  std::vector<deconstruct::EdiDate> dates;
  for (int i = 0; i < 1000; ++i) {
    const std::string day = std::to_string(20000101 + (i % 12) * 100 + i % 28);
    dates.push_back(deconstruct::EdiDate::Keep(day, "CCYYMMDD", texts));
  }
  for (auto _ : state) {
    for (const auto& d : dates) benchmark::DoNotOptimize(d.FormatAs(layout));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(dates.size()));
}
BENCHMARK_CAPTURE(BM_EdiDateFormatAs, day_first, deconstruct::kDayFirstLayout);
BENCHMARK_CAPTURE(BM_EdiDateFormatAs, month_first, std::string_view("01/02/2006"));

}  // namespace

BENCHMARK_MAIN();
