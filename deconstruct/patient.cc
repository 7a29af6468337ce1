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
  p.ID = PNAExtractID(pna);
  p.Name = PNAExtractName(pna);
  p.StructuredName = PNAExtractStructuredName(pna);
  p.Birthdate = StoredDate::From(DTMFindByUsage(group.Get("DTM"), "329"), arena);
  p.Address = ADRExtractAddress(adr);
  p.StructuredAddress = ADRExtractStructuredAddress(adr);
  p.Gender = TableValue(kTablePDI, group.Get("PDI"), 1, 0);
  p.BSN = FieldValue(pna, 2, 2);

  for (const edi::Segment& com : group.Get("COM")) {
    p.OtherFields.push_back(
        {std::string(TableValueDirect(kTableCOM, com.Value(1, 1), 1, 1)), std::string(com.Value(1, 0))});
  }

  // Labelled lines ("label:value") come first; the first line without a
  // colon starts the memo, which runs to the end of the free text.
  SegmentList ftx = group.Get("FTX");
  for (size_t i = 0; i < ftx.size(); ++i) {
    std::string line = Freetext(ftx.subspan(i, 1));
    size_t colon = line.find(':');
    if (colon == std::string::npos) {
      p.Memos.push_back(std::move(line));
      leaf.Memo = Freetext(ftx.subspan(i));
      break;
    }
    p.OtherFields.push_back({line.substr(0, colon), line.substr(colon + 1)});
    p.Memos.push_back(std::move(line));
  }
  return leaf;
}

}  // namespace deconstruct
