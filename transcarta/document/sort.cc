// The three sort orders. Keys are the dates' text forms, compared byte by
// byte; they are taken again at each comparison, never kept.
#include "transcarta/document/journal_entry.h"
#include "transcarta/document/medical_group.h"
#include "transcarta/document/medication_prescription.h"

namespace document {

bool MedicalGroups::Less(std::size_t i, std::size_t j) const {
  const MedicalGroup& a = (*this)[i];
  const MedicalGroup& b = (*this)[j];
  if (a.SortPriority != b.SortPriority) return a.SortPriority > b.SortPriority;
  return a.Date.String() > b.Date.String();
}

bool JournalEntries::Less(std::size_t i, std::size_t j) const {
  return (*this)[i].Date.String() > (*this)[j].Date.String();
}

bool MedicationPrescriptions::Less(std::size_t i, std::size_t j) const {
  const MedicationPrescription& a = *(*this)[i];
  const MedicationPrescription& b = *(*this)[j];
  std::string sa = a.StartDate.String();
  std::string sb = b.StartDate.String();
  if (sa != sb) return sa > sb;
  return a.EndDate.String() > b.EndDate.String();
}

}  // namespace document
