// The medication prescription leaf: one prescription from an S11 group.
#pragma once

#include <string>
#include <string_view>

#include "deconstruct/edi_date.h"
#include "deconstruct/segment_list.h"
#include "deconstruct/text_arena.h"
#include "platform/value.h"
#include "structure/segment_group.h"

namespace deconstruct {

// One prescription as read from the message. Templates and JSON see its
// fields in this order: StartDate, EndDate, Recipe, Instructions, Quantity,
// Chronic, Continuous, Prescriber, Guarded, Magistral, MagOms, Knmp, Hpk, Gpk,
// Atc, Prk, HPKoms, GPKoms, ATComs, PRKoms (JSON keys in brackets below). The
// four flags are stored together, which packs the record; the four code
// descriptions (HPKoms ["hpk_oms"], GPKoms ["gpk_oms"], ATComs ["atc_oms"],
// PRKoms ["prk_oms"]) are empty in every record, so they are not stored and
// the record's description shows them as empty texts. Texts refer into the
// arena the record was parsed into.
struct MedicationPrescriptionLeaf {
  EdiDate StartDate;        // ["start_date"] DTM 7, failing that 2, failing that 4
  EdiDate EndDate;          // ["end_date"] DTM 36
  Text Recipe;              // ["recipe"] the medication's name
  Text Instructions;        // ["instructions"] the free text of FTX PRE
  Text Quantity;            // ["quantity"] QTYParse
  Text Prescriber;          // ["prescriber"] SPR (2,0)
  Text MagOms;              // ["mag_oms"] the free text of FTX MAG
  Text Knmp;                // ["knmp"] product code from the code list "KNMP"
  Text Hpk;                 // ["hpk"] ... "HPK"
  Text Gpk;                 // ["gpk"] ... "GPK"
  Text Atc;                 // ["atc"] ... "ATC"
  Text Prk;                 // ["prk"] ... "PRK"
  bool Chronic = false;     // ["chronic"] S11 (2,0) is "C"
  bool Continuous = false;  // ["continuous"] some QTY has the qualifier "ITC"
  bool Guarded = false;     // ["guarded"] S11 (3,0) is "B"
  bool Magistral = false;   // ["magistral"] the last CLI's qualifier is "MAG"

  friend bool operator==(const MedicationPrescriptionLeaf&, const MedicationPrescriptionLeaf&) = default;
};

// The prescription of one S11 group, its texts kept in arena. Never fails:
// what the group lacks is empty or false.
MedicationPrescriptionLeaf ParseMedicationPrescriptionLeaf(const structure::SegmentGroup& group, TextArena& arena);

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
