#include "deconstruct/journal.h"

#include "deconstruct/field_value.h"
#include "deconstruct/freetext.h"
#include "deconstruct/tables.h"

namespace deconstruct {

JournalHeader ParseJournalHeaderLeaf(const structure::SegmentGroup& group) {
  JournalHeader h;
  h.Kind = FieldValue(group.Get("S06"), 2, 3);
  h.JournalDate = DTMFindByUsage(group.Get("DTM"), "193");
  h.Practitioner = RFFByType(group.Get("RFF"), "G1");
  return h;
}

JournalLine ParseJournalLineLeaf(const structure::SegmentGroup& group, std::string_view soep) {
  JournalLine l;
  l.Text = Freetext(group.Get("FTX"));
  l.SOEP = FieldValue(group.Get(soep), 2, 0);
  l.Episode = RFFByType(group.Get("RFF"), "G3");
  return l;
}

Measurement ParseMeasurementLeaf(const structure::SegmentGroup& group) {
  SegmentList rsl = group.Get("RSL");
  Measurement m;
  std::string_view value = FieldValue(rsl, 2, 0);
  std::string_view unit = FieldValue(rsl, 4, 3);
  m.Result.reserve(value.size() + 1 + unit.size());
  m.Result += value;
  m.Result += ' ';
  m.Result += unit;
  std::string_view kind = FieldValue(group.Get("INV"), 2, 3);
  if (kind.ends_with(" (")) kind.remove_suffix(2);
  m.Kind = kind;
  m.Identification = TableValue(kTableRSL, rsl, 5, 0);
  m.Description = Freetext(group.Get("FTX"));
  m.Episode = RFFByType(group.Get("RFF"), "G3");
  return m;
}

}  // namespace deconstruct
