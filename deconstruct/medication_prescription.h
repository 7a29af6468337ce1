// The medication prescription leaf: one prescription from an S11 group.
#pragma once

#include <string>
#include <string_view>

#include "deconstruct/edi_date.h"
#include "deconstruct/segment_list.h"
#include "parser/segment_group.h"
#include "platform/value.h"

namespace deconstruct {

// One prescription as read from the message. Fields as templates and JSON
// see them, with their JSON keys in brackets, in this order.
struct MedicationPrescriptionLeaf {
  EdiDate StartDate;         // ["start_date"] DTM 7, failing that 2, failing that 4
  EdiDate EndDate;           // ["end_date"] DTM 36
  std::string Recipe;        // ["recipe"] the medication's name
  std::string Instructions;  // ["instructions"] the free text of FTX PRE
  std::string Quantity;      // ["quantity"] QTYParse
  bool Chronic = false;      // ["chronic"] S11 (2,0) is "C"
  bool Continuous = false;   // ["continuous"] some QTY has the qualifier "ITC"
  std::string Prescriber;    // ["prescriber"] SPR (2,0)
  bool Guarded = false;      // ["guarded"] S11 (3,0) is "B"
  bool Magistral = false;    // ["magistral"] the last CLI's qualifier is "MAG"
  std::string MagOms;        // ["mag_oms"] the free text of FTX MAG
  std::string Knmp;          // ["knmp"] product code from the code list "KNMP"
  std::string Hpk;           // ["hpk"] ... "HPK"
  std::string Gpk;           // ["gpk"] ... "GPK"
  std::string Atc;           // ["atc"] ... "ATC"
  std::string Prk;           // ["prk"] ... "PRK"
  // Then HPKoms ["hpk_oms"], GPKoms ["gpk_oms"], ATComs ["atc_oms"] and
  // PRKoms ["prk_oms"]: descriptions of the codes that no message fills, so
  // they are not stored; the record's description shows them as empty texts.

  friend bool operator==(const MedicationPrescriptionLeaf&, const MedicationPrescriptionLeaf&) = default;
};

// The prescription of one S11 group. Never fails: what the group lacks is
// empty or false.
MedicationPrescriptionLeaf ParseMedicationPrescriptionLeaf(const parser::SegmentGroup& group);

// The quantity text of QTY segments and whether one of them marks the
// prescription as continuous ("ITC").
struct Quantity {
  std::string text;
  bool continuous = false;
};

// Each QTY's value (1,1) with the word of its qualifier (1,0), joined by ", ":
// "ITC" sets continuous, "ITD" and "143" write nothing, "AED" writes the
// value less its last three digits and " stuks" (nothing for three digits or
// fewer).
Quantity QTYParse(SegmentList ss);

// The medication name (2,3) of the first CLI whose qualifier (1,0) is kind and
// whose name is not empty; the empty text when there is none. No warning.
std::string_view CLIByType(SegmentList ss, std::string_view kind);

}  // namespace deconstruct

// The records as the template engine, value printing and the JSON writer see them.
template <>
struct platform::Describe<deconstruct::MedicationPrescriptionLeaf> {
  static const platform::Type* Get();
};
