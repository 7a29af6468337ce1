/*
 * Fills a practitioner from one segment group by giving each segment list to the reader of the
 * field. FuncType must be set before Function, which uses it as the lookup key.
 */
#include "deconstruct/practitioner.h"

#include "deconstruct/address.h"
#include "deconstruct/extractors.h"
#include "deconstruct/field_value.h"
#include "deconstruct/tables.h"

namespace deconstruct {

Practitioner ParsePractitionerLeaf(const structure::SegmentGroup& group) {
  SegmentList nad = group.Get("NAD");
  SegmentList com = group.Get("COM");
  Practitioner p;
  p.FuncType = FieldValue(nad, 1, 0);
  p.Anchor = FieldValue(group.Get("S01"), 1, 0);
  p.Name = NADExtractName(nad);
  // An unknown code comes back unchanged, so "ZZ" gives "ZZ".
  p.Function = TableValueDirect(kTableNAD, p.FuncType, 1, 0);
  p.Address = ADRExtractAddress(group.Get("ADR"));
  p.AGB = NADExtractAGB(nad);
  p.Telephone = COMExtractTelephone(com);
  p.Fax = COMExtractFax(com);
  p.Mobile = COMExtractMobile(com);
  return p;
}

}  // namespace deconstruct
