/*
 * Turns the segment groups of a contact into its head, journal lines and measurements, putting
 * each text into the caller's arena, which must outlive the records.
 */
#include "deconstruct/journal.h"

#include "deconstruct/field_value.h"
#include "deconstruct/freetext.h"
#include "deconstruct/tables.h"

namespace deconstruct {

JournalHeader ParseJournalHeaderLeaf(const structure::SegmentGroup& group, TextArena& arena) {
  JournalHeader h;
  h.Kind = arena.Add(FieldValue(group.Get("S06"), 2, 3));
  h.JournalDate = DTMFindByUsage(group.Get("DTM"), "193", arena);
  h.Practitioner = arena.Add(RFFByType(group.Get("RFF"), "G1"));
  return h;
}

JournalLine ParseJournalLineLeaf(const structure::SegmentGroup& group, std::string_view soep, TextArena& arena) {
  JournalLine l;
  l.Text = arena.Add(Freetext(group.Get("FTX")));
  // The name passed in selects the segment, so "S07" for a group that starts with S09 gives an
  // empty SOEP.
  l.SOEP = arena.Add(FieldValue(group.Get(soep), 2, 0));
  l.Episode = arena.Add(RFFByType(group.Get("RFF"), "G3"));
  return l;
}

Measurement ParseMeasurementLeaf(const structure::SegmentGroup& group, TextArena& arena) {
  SegmentList rsl = group.Get("RSL");
  Measurement m;
  std::string_view value = FieldValue(rsl, 2, 0);
  std::string_view unit = FieldValue(rsl, 4, 3);
  std::string result;
  result.reserve(value.size() + 1 + unit.size());
  result += value;
  // The space is written even when a side is empty: "5.6" without a unit gives "5.6 ", and no RSL
  // at all gives " ".
  result += ' ';
  result += unit;
  m.Result = arena.Add(result);
  std::string_view kind = FieldValue(group.Get("INV"), 2, 3);
  // "Glucose (" becomes "Glucose", while "Glucose (nuchter)" stays whole. Only one space goes with
  // the bracket.
  if (kind.ends_with(" (")) kind.remove_suffix(2);
  m.Kind = arena.Add(kind);
  m.Identification = arena.Add(TableValue(kTableRSL, rsl, 5, 0));
  m.Description = arena.Add(Freetext(group.Get("FTX")));
  m.Episode = arena.Add(RFFByType(group.Get("RFF"), "G3"));
  return m;
}

}  // namespace deconstruct
