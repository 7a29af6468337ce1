/*
 * Reads a patient's name parts and identifier from PNA segments through FieldValue, the name
 * either as separate texts in the arena or joined into one line for display.
 */
#include "deconstruct/patient_name.h"

#include "deconstruct/field_value.h"
#include "deconstruct/write_prefixed.h"

namespace deconstruct {

PatientName PNAExtractStructuredName(SegmentList ss, TextArena& arena) {
  // The reads go in this order so that warning lines come out in it.
  PatientName n;
  n.Lastname = arena.Add(FieldValue(ss, 5, 1));
  n.Spousename = arena.Add(FieldValue(ss, 6, 1));
  n.Title = arena.Add(FieldValue(ss, 7, 1));
  n.Firstname = arena.Add(FieldValue(ss, 8, 1));
  n.Initials = arena.Add(FieldValue(ss, 9, 1));
  return n;
}

std::string PNAExtractName(SegmentList ss) {
  std::string_view last = FieldValue(ss, 5, 1);
  std::string_view spouse = FieldValue(ss, 6, 1);
  std::string_view title = FieldValue(ss, 7, 1);
  std::string_view first = FieldValue(ss, 8, 1);
  std::string_view initials = FieldValue(ss, 9, 1);
  // With title "dr.", first name "Jan" and last name "Jansen" the result is "dr. Jan Jansen": the
  // empty initials and spouse's name add no space of their own.
  std::string b(title);
  WritePrefixed(initials, " ", &b);
  WritePrefixed(first, " ", &b);
  WritePrefixed(spouse, " ", &b);
  WritePrefixed(last, " ", &b);
  return b;
}

std::string_view PNAExtractID(SegmentList ss) { return FieldValue(ss, 2, 0); }

}  // namespace deconstruct
