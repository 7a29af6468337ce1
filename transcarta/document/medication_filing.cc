#include "transcarta/document/medication_filing.h"

#include <string>
#include <utility>

namespace document {

void AddMedication(Document& doc, MedicationPrescription prescription, const deconstruct::EdiDate& journal_date,
                   bool fold_medication) {
  DateFromJournal(prescription, journal_date);
  FileMedication(doc, std::move(prescription), fold_medication);
}

void DateFromJournal(MedicationPrescription& prescription, const deconstruct::EdiDate& journal_date) {
  if (prescription.StartDate.String().empty()) prescription.StartDate = journal_date;
}

void FileMedication(Document& doc, MedicationPrescription prescription, bool fold_medication) {
  if (fold_medication) {
    auto it = doc.MedicationMap.find(prescription.Recipe.view());
    if (it != doc.MedicationMap.end()) {
      MedicationPrescription* head = it->second;
      MedicationPrescription* folded = doc.Keep(std::move(prescription));
      head->Fold.push_back(folded);
      std::string start = folded->StartDate.String();
      std::string head_start = head->StartDate.String();
      bool newer = start > head_start || (start == head_start && folded->EndDate.String() >= head->EndDate.String());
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

  MedicationPrescription* entry = doc.Keep(std::move(prescription));
  doc.Medication.push_back(entry);
  if (fold_medication) {
    doc.MedicationMap.emplace(entry->Recipe.view(), entry);
    // The fold keeps the first prescription as it arrived, while the head
    // may take over later values.
    MedicationPrescription first = *entry;
    first.Fold.clear();
    entry->Fold.push_back(doc.Keep(std::move(first)));
  }
}

}  // namespace document
