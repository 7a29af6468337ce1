/*
 * Builds one practitioner record from the NAD, S01, ADR and COM segments of a group, with its
 * texts in the caller's arena, which must outlive the record.
 */
#include "deconstruct/practitioner.h"

#include "deconstruct/address.h"
#include "deconstruct/extractors.h"
#include "deconstruct/field_value.h"
#include "deconstruct/tables.h"

namespace deconstruct {

Practitioner ParsePractitionerLeaf(const structure::SegmentGroup& group, TextArena& arena) {
  SegmentList nad = group.Get("NAD");
  SegmentList com = group.Get("COM");
  Practitioner p;
  p.FuncType = arena.Add(FieldValue(nad, 1, 0));
  p.Anchor = arena.Add(FieldValue(group.Get("S01"), 1, 0));
  p.Name = arena.Add(NADExtractName(nad));
  // Needs FuncType to be set already. "GP" becomes "Huisarts"; a code the table lacks, such as
  // "ZZ", is kept as it is.
  p.Function = arena.Add(TableValueDirect(kTableNAD, p.FuncType, 1, 0));
  p.Address = arena.Add(ADRExtractAddress(group.Get("ADR")));
  p.AGB = arena.Add(NADExtractAGB(nad));
  p.Telephone = arena.Add(COMExtractTelephone(com));
  p.Fax = arena.Add(COMExtractFax(com));
  p.Mobile = arena.Add(COMExtractMobile(com));
  return p;
}

}  // namespace deconstruct
