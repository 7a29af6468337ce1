/*
 * Turns the segments of one S11 group into a prescription record. The free texts are collected
 * first, because the recipe falls back on the LIN text, less the PRE instructions, when the CLI
 * segments give no usable name. Quantity, dates, flags and prescriber follow, and a last walk over
 * the CLI segments fills the product codes. The texts end up in the caller's arena, so the local
 * buffers may go when the parse returns.
 */
#include "deconstruct/prescription_leaf.h"

#include "deconstruct/dedup_medication.h"
#include "deconstruct/field_value.h"
#include "deconstruct/freetext.h"
#include "deconstruct/tables.h"
#include "deconstruct/write_prefixed.h"

namespace deconstruct {
namespace {

constexpr std::string_view kMedPrefix = "Med: ";

// Takes off one prefix at most and minds case: "med: X" stays whole.
std::string_view WithoutMedPrefix(std::string_view s) {
  if (s.starts_with(kMedPrefix)) s.remove_prefix(kMedPrefix.size());
  return s;
}

// True for empty text as well.
bool IsBlank(std::string_view s) { return s.find_last_not_of(" \r\n") == std::string_view::npos; }

// The product code field that a code list names; null for other lists.
Text* ProductCodeField(MedicationPrescriptionLeaf& m, std::string_view list) {
  if (list == "HPK") return &m.Hpk;
  if (list == "GPK") return &m.Gpk;
  if (list == "ATC") return &m.Atc;
  if (list == "KNMP") return &m.Knmp;
  if (list == "PRK") return &m.Prk;
  return nullptr;
}

}  // namespace

std::string_view CLIByType(SegmentList ss, std::string_view kind) {
  for (const edi::Segment& s : ss) {
    if (s.Value(1, 0) != kind) continue;
    std::string_view name = s.Value(2, 3);
    if (!name.empty()) return name;
  }
  return {};
}

Quantity QTYParse(SegmentList ss) {
  Quantity q;
  for (const edi::Segment& s : ss) {
    std::string_view qualifier = s.Value(1, 0);
    std::string_view v = s.Value(1, 1);
    if (qualifier == "ITC") {
      q.continuous = true;
    } else if (qualifier == "ITD" || qualifier == "143") {
      // dates and repeat counts are not part of the quantity
    } else if (qualifier == "AED") {
      // The value counts thousandths.
      if (v.size() > 3) {
        // Cuts digits without rounding: 30000 gives "30 stuks" and 1500 gives "1 stuks".
        std::string piece(v.substr(0, v.size() - 3));
        piece += " stuks";
        WritePrefixed(piece, ", ", &q.text);
      }
    } else {
      // A bare QTY still yields a piece, a single space, since value and word are both empty.
      std::string piece(v);
      piece += ' ';
      piece += TableValueDirect(kTableQTY, qualifier, 1, 0);
      WritePrefixed(piece, ", ", &q.text);
    }
  }
  return q;
}

MedicationPrescriptionLeaf ParseMedicationPrescriptionLeaf(const structure::SegmentGroup& group, TextArena& arena) {
  SegmentList ftx = group.Get("FTX");
  SegmentList cli = group.Get("CLI");
  SegmentList dtm = group.Get("DTM");
  SegmentList s11 = group.Get("S11");
  MedicationPrescriptionLeaf m;

  // The three free texts in one pass over the FTX segments.
  FreetextWriter recipe_line, instructions, mag_oms;
  for (const edi::Segment& s : ftx) {
    std::string_view kind = s.Value(1, 0);
    FreetextWriter* w = kind == "LIN"   ? &recipe_line
                        : kind == "PRE" ? &instructions
                        : kind == "MAG" ? &mag_oms
                                        : nullptr;
    if (w == nullptr) continue;
    for (std::string_view part : s.Element(4)) w->WritePart(part);
    w->EndSegment();
  }
  std::string_view name = CLIByType(cli, "VRS");
  if (name.empty()) name = CLIByType(cli, "MED");
  // A VRS name of only white space is not empty, so MED was not consulted above; the recipe line
  // takes over directly.
  if (IsBlank(name)) {
    std::string deduped = DedupMedication(WithoutMedPrefix(recipe_line.String()), instructions.String());
    // The second removal turns "Med: Med: X" into "X". The view points into deduped, which has to
    // live through this call.
    m.Recipe = arena.Add(WithoutMedPrefix(deduped));
  } else {
    m.Recipe = arena.Add(name);
  }
  m.Instructions = arena.Add(instructions.String());

  Quantity q = QTYParse(group.Get("QTY"));
  m.Quantity = arena.Add(q.text);
  m.Continuous = q.continuous;

  // The first DTM of each usage, found in one pass.
  constexpr std::string_view kUsages[] = {"7", "2", "4", "36"};
  // Each entry is either empty or a span of exactly one segment, in the order of kUsages.
  SegmentList first[4];
  for (size_t i = 0; i < dtm.size(); ++i) {
    std::string_view usage = dtm[i].Value(1, 0);
    for (size_t u = 0; u < 4; ++u) {
      // The first segment of a usage holds its place even when its date is empty; a later one with
      // a date does not replace it.
      if (usage == kUsages[u] && first[u].empty()) first[u] = dtm.subspan(i, 1);
    }
  }
  m.StartDate = DTMFindByUsage(first[0], kUsages[0], arena);
  // Falls back on an empty date, not just on a missing segment: "DTM+7::102" gives way to usage 2.
  if (m.StartDate.Date.empty()) m.StartDate = DTMFindByUsage(first[1], kUsages[1], arena);
  if (m.StartDate.Date.empty()) m.StartDate = DTMFindByUsage(first[2], kUsages[2], arena);
  m.EndDate = DTMFindByUsage(first[3], kUsages[3], arena);

  m.Chronic = FieldValue(s11, 2, 0) == "C";
  m.Guarded = FieldValue(s11, 3, 0) == "B";
  m.Prescriber = arena.Add(FieldValue(group.Get("SPR"), 2, 0));
  m.MagOms = arena.Add(mag_oms.String());

  SegmentList spc = group.Get("SPC");
  for (const edi::Segment& s : cli) {
    std::string_view qualifier = s.Value(1, 0);
    Text* field = nullptr;
    if (qualifier == "MED" || qualifier == "VRS") {
      field = ProductCodeField(m, s.Value(2, 1));
      // A later segment for the same list overwrites an earlier code, even with an empty one.
      if (field != nullptr) *field = arena.Add(s.Value(2, 0));
    } else if (qualifier == "MAG") {
      // A magistral preparation's product code stands in the SPC segments.
      field = ProductCodeField(m, FieldValue(spc, 2, 1));
      if (field != nullptr) *field = arena.Add(FieldValue(spc, 2, 0));
    }
  }
  // Only the last CLI decides. The empty check must come first, as back() needs an element.
  m.Magistral = !cli.empty() && cli.back().Value(1, 0) == "MAG";
  return m;
}

}  // namespace deconstruct
