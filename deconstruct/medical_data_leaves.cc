/*
 * Reads the head of an episode or indicator and its coded entries, leaving fields empty where a
 * segment is lacking.
 */
#include "deconstruct/medical_data_leaves.h"

#include "deconstruct/extractors.h"
#include "deconstruct/field_value.h"
#include "deconstruct/freetext.h"
#include "deconstruct/tables.h"

namespace deconstruct {

MedicalGroupHeader ParseMedicalGroupHeaderLeaf(const structure::SegmentGroup& group, TextArena& arena) {
  SegmentList s03 = group.Get("S03");
  SegmentList dtm = group.Get("DTM");
  MedicalGroupHeader h;
  h.Kind = arena.Add(FieldValue(s03, 2, 0));
  h.Anchor = arena.Add(FieldValue(s03, 1, 0));
  h.Start = DTMFindByUsage(dtm, "194", arena);
  h.End = DTMFindByUsage(dtm, "206", arena);
  // Uses the Kind stored above, so that must be set first; reading S03 again would add a warning
  // when it is repeated. "EPI" gives "E", and the unknown "XYZ" stays "XYZ".
  h.HeaderType = arena.Add(TableValueDirect(kTableS03, h.Kind, 2, 0));
  return h;
}

MedicalGroupLeaf ParseMedicalGroupLeaf(const structure::SegmentGroup& group, TextArena& arena) {
  SegmentList cin = group.Get("CIN");
  MedicalGroupLeaf l;
  l.Title = arena.Add(FieldValue(cin, 2, 3));
  // A description that repeats the title shares its text.
  const std::string description = Freetext(group.Get("FTX"));
  // Title must already be set here. Two empty texts also count as equal.
  l.Description = description == l.Title.view() ? l.Title : arena.Add(description);
  l.ICPC = arena.Add(CINICPCValue(cin));
  l.IndicatorKind = arena.Add(FieldValue(cin, 1, 0));
  return l;
}

}  // namespace deconstruct
