// The patient leaf: the patient record and memo from the S02 group.
#pragma once

#include <string>
#include <vector>

#include "deconstruct/address.h"
#include "deconstruct/edi_date.h"
#include "deconstruct/patient_name.h"
#include "deconstruct/text_arena.h"
#include "platform/value.h"
#include "structure/segment_group.h"

namespace deconstruct {

// One labelled value. JSON keys "Key" and "Value".
struct KeyValue {
  Text Key;
  Text Value;
  friend bool operator==(const KeyValue&, const KeyValue&) = default;
};

// The patient. JSON keys in brackets. The two lists are only ever appended
// to: an empty one is a list that was never filled (JSON null). Texts refer
// into the arena the patient was parsed into.
struct Patient {
  Text ID;                                 // ["id"] PNA (2,0)
  Text Name;                               // ["name"] PNAExtractName
  PatientName StructuredName;              // ["structured_name"]
  Text Address;                            // ["address"] ADRExtractAddress
  deconstruct::Address StructuredAddress;  // ["structured_address"]
  EdiDate Birthdate;                       // ["birthdate"] DTM 329
  Text Gender;                             // ["gender"] the gender table's word for PDI (1,0)
  Text BSN;                                // ["bsn"] PNA (2,2)
  std::vector<KeyValue> OtherFields;       // ["other_fields"] COM numbers, then labelled free-text lines
  std::vector<Text> Memos;                 // ["memos"] free-text lines up to the first unlabelled one

  // The text form "name=%v birthdate=%v gender=%v" with Name, the text form
  // of Birthdate (which may warn) and Gender.
  std::string String() const;

  friend bool operator==(const Patient&, const Patient&) = default;
};

// What the patient leaf gives: the record, and the memo (the free text from
// the first line without a colon on; empty when every line has one).
struct PatientLeaf {
  deconstruct::Patient Patient;
  Text Memo;
};

// The patient of the S02 group, its texts kept in arena. Never fails: what
// the group lacks stays empty.
PatientLeaf ParsePatientLeaf(const structure::SegmentGroup& group, TextArena& arena);

}  // namespace deconstruct

// The records as the template engine, value printing and the JSON writer see them.
template <>
struct platform::Describe<deconstruct::KeyValue> {
  static const platform::Type* Get();
};
template <>
struct platform::Describe<deconstruct::Patient> {
  static const platform::Type* Get();
};
