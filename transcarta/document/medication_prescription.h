// Medication list entries: a prescription as read from the message, plus the
// fold list that keeps every prescription of the same medication under the
// entry that came first.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "deconstruct/prescription_leaf.h"
#include "platform/value.h"

namespace document {

struct MedicationPrescription;

// An ordered list of references to prescriptions owned by the Document;
// sortable by newest start, then newest end (see sort.h). Sorting moves the
// references only.
struct MedicationPrescriptions : std::vector<MedicationPrescription*> {
  using std::vector<MedicationPrescription*>::vector;

  std::size_t Len() const { return size(); }
  // True when the text form of StartDate at i is greater than at j; with
  // equal starts, when the text form of EndDate at i is greater. Takes the
  // dates' text forms afresh (an unreadable date warns at every call).
  bool Less(std::size_t i, std::size_t j) const;
  void Swap(std::size_t i, std::size_t j) { std::swap((*this)[i], (*this)[j]); }
};

// One entry of the medication list. The leaf is embedded: its fields are the
// entry's own, and as JSON an entry is exactly the leaf's object.
struct MedicationPrescription : deconstruct::MedicationPrescriptionLeaf {
  // For a head (folding on): a copy of its first prescription, then every
  // later prescription of its name. Empty with folding off and for entries
  // inside a fold. Readable by templates, never written as JSON.
  MedicationPrescriptions Fold;

  // "start=%v end=%v recipe=%v instr=%v qty=%v chronic=%v" with the text
  // forms of StartDate and EndDate (which may warn), Recipe, Instructions,
  // Quantity and Chronic.
  std::string String() const;
};

// A new entry holding a copy of leaf and an empty Fold.
MedicationPrescription MedicationPrescriptionFromLeaf(const deconstruct::MedicationPrescriptionLeaf& leaf);
// The same, taking over the texts of a leaf that is no longer needed.
MedicationPrescription MedicationPrescriptionFromLeaf(deconstruct::MedicationPrescriptionLeaf&& leaf);

}  // namespace document

template <>
struct platform::Describe<document::MedicationPrescription> {
  static const platform::Type* Get();
};
template <>
struct platform::Describe<document::MedicationPrescriptions> {
  static const platform::Type* Get();
};
