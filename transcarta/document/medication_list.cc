// Filing prescriptions in the medication list, folding repeats of one name.
#include <string>
#include <utility>

#include "transcarta/document/document.h"

namespace document {

void Document::addMedication(MedicationPrescription prescription, const deconstruct::EdiDate& journalDate,
                             bool foldableExtraMedication) {
  if (prescription.StartDate.String().empty()) prescription.StartDate = journalDate;

  if (foldableExtraMedication) {
    auto it = MedicationMap.find(prescription.Recipe);
    if (it != MedicationMap.end()) {
      MedicationPrescription* head = it->second;
      MedicationPrescription* folded = own(std::move(prescription));
      head->Fold.push_back(folded);
      std::string start = folded->StartDate.String();
      std::string head_start = head->StartDate.String();
      bool newer = start > head_start ||
                   (start == head_start && folded->EndDate.String() >= head->EndDate.String());
      if (newer) {
        // The head shows the latest dosage; what identifies the medication
        // stays as its first prescription had it.
        head->StartDate = folded->StartDate;
        head->EndDate = folded->EndDate;
        head->Instructions = folded->Instructions;
        head->Quantity = folded->Quantity;
        head->Chronic = folded->Chronic;
      }
      return;
    }
  }

  MedicationPrescription* entry = own(std::move(prescription));
  Medication.push_back(entry);
  if (foldableExtraMedication) {
    MedicationMap.emplace(entry->Recipe, entry);
    // The fold keeps the first prescription as it arrived, while the head
    // may take over later values.
    MedicationPrescription first = *entry;
    first.Fold.clear();
    entry->Fold.push_back(own(std::move(first)));
  }
}

}  // namespace document
