/*
 * Builds the patient record from the PNA, ADR, DTM, PDI and COM segments of a group, then splits
 * its free text into labelled fields and a memo.
 */
#include "deconstruct/patient.h"

#include "deconstruct/field_value.h"
#include "deconstruct/freetext.h"
#include "deconstruct/tables.h"

namespace deconstruct {

std::string Patient::String() const {
  std::string out = "name=";
  out += Name;
  out += " birthdate=";
  out += Birthdate.String();
  out += " gender=";
  out += Gender;
  return out;
}

PatientLeaf ParsePatientLeaf(const structure::SegmentGroup& group, TextArena& arena) {
  SegmentList pna = group.Get("PNA");
  SegmentList adr = group.Get("ADR");
  PatientLeaf leaf;
  Patient& p = leaf.Patient;
  p.ID = arena.Add(PNAExtractID(pna));
  p.Name = arena.Add(PNAExtractName(pna));
  p.StructuredName = PNAExtractStructuredName(pna, arena);
  p.Birthdate = DTMFindByUsage(group.Get("DTM"), "329", arena);
  p.Address = arena.Add(ADRExtractAddress(adr));
  p.StructuredAddress = ADRExtractStructuredAddress(adr, arena);
  p.Gender = arena.Add(TableValue(kTablePDI, group.Get("PDI"), 1, 0));
  p.BSN = arena.Add(FieldValue(pna, 2, 2));

  // Every COM is kept, whatever its kind, and is read directly, so several of them cause no
  // warning.
  for (const edi::Segment& com : group.Get("COM")) {
    p.OtherFields.push_back(
        {arena.Add(TableValueDirect(kTableCOM, com.Value(1, 1), 1, 1)), arena.Add(com.Value(1, 0))});
  }

  // Labelled lines ("label:value") come first; the first line without a
  // colon starts the memo, which runs to the end of the free text.
  SegmentList ftx = group.Get("FTX");
  for (size_t i = 0; i < ftx.size(); ++i) {
    // Each segment is rendered alone, so a label is looked for in one segment at a time.
    const Text line = arena.Add(Freetext(ftx.subspan(i, 1)));
    const std::string_view text = line.view();
    size_t colon = text.find(':');
    // An empty line has no colon either and so also starts the memo.
    if (colon == std::string_view::npos) {
      p.Memos.push_back(line);
      // Later lines stay in the memo even with a colon: "A:1", "B", "C:2" give the field A=1, the
      // memos "A:1" and "B", and the memo "B\nC:2".
      leaf.Memo = arena.Add(Freetext(ftx.subspan(i)));
      break;
    }
    // Splits at the first colon only, so "a:10:30" gives "a" and "10:30".
    p.OtherFields.push_back({arena.Add(text.substr(0, colon)), arena.Add(text.substr(colon + 1))});
    p.Memos.push_back(line);
  }
  return leaf;
}

}  // namespace deconstruct
