/*
 * Fills the head and entries of an episode or indicator from their segment groups; an absent
 * segment leaves its fields empty.
 */
#include "deconstruct/medical_data_leaves.h"

#include "deconstruct/extractors.h"
#include "deconstruct/field_value.h"
#include "deconstruct/freetext.h"
#include "deconstruct/tables.h"

namespace deconstruct {

MedicalGroupHeader ParseMedicalGroupHeaderLeaf(const structure::SegmentGroup& group) {
  SegmentList s03 = group.Get("S03");
  SegmentList dtm = group.Get("DTM");
  MedicalGroupHeader h;
  h.Kind = FieldValue(s03, 2, 0);
  h.Anchor = FieldValue(s03, 1, 0);
  h.Start = DTMFindByUsage(dtm, "194");
  h.End = DTMFindByUsage(dtm, "206");
  // Must follow the assignment of Kind, which it looks up. Using the stored text also avoids
  // another read of S03 and its warning.
  h.HeaderType = TableValueDirect(kTableS03, h.Kind, 2, 0);
  return h;
}

MedicalGroupLeaf ParseMedicalGroupLeaf(const structure::SegmentGroup& group) {
  SegmentList cin = group.Get("CIN");
  MedicalGroupLeaf l;
  l.Title = FieldValue(cin, 2, 3);
  l.Description = Freetext(group.Get("FTX"));
  l.ICPC = CINICPCValue(cin);
  l.IndicatorKind = FieldValue(cin, 1, 0);
  return l;
}

}  // namespace deconstruct
