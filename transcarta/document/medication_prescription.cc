/*
 * Writes a medication entry as one line of text and builds new entries from leaves read from the
 * message.
 */
#include "transcarta/document/medication_prescription.h"

#include <utility>

namespace document {

std::string MedicationPrescription::String() const {
  std::string out = "start=";
  out += StartDate.String();
  out += " end=";
  out += EndDate.String();
  out += " recipe=";
  out += Recipe;
  out += " instr=";
  out += Instructions;
  out += " qty=";
  out += Quantity;
  out += " chronic=";
  // Appending the bool itself would add a single character instead of a word.
  out += Chronic ? "true" : "false";
  return out;
}

MedicationPrescription MedicationPrescriptionFromLeaf(const deconstruct::MedicationPrescriptionLeaf& leaf) {
  MedicationPrescription mp;
  // Assigning through the base reference sets the leaf's fields only, so Fold stays empty.
  static_cast<deconstruct::MedicationPrescriptionLeaf&>(mp) = leaf;
  return mp;
}

MedicationPrescription MedicationPrescriptionFromLeaf(deconstruct::MedicationPrescriptionLeaf&& leaf) {
  MedicationPrescription mp;
  static_cast<deconstruct::MedicationPrescriptionLeaf&>(mp) = std::move(leaf);
  return mp;
}

}  // namespace document
