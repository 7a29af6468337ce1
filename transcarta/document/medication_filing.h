// The medication list's filing: each prescription a contact carries is
// dated from its contact when it has no start date of its own, then either
// appended to the list or, with folding on, folded under the earlier
// prescription of the same medication.
#pragma once

#include "deconstruct/edi_date.h"
#include "transcarta/document/document.h"
#include "transcarta/document/medication_prescription.h"

namespace document {

// Files a new prescription in doc: gives it journal_date when it has no
// start date, then, folding on and its name known, folds it under the head
// (which takes over its dates, instructions, quantity and chronic flag when
// it is newer); otherwise appends it to Medication (and, folding on, indexes
// it and puts a copy of it first in its own Fold).
void AddMedication(Document& doc, MedicationPrescription prescription, const deconstruct::EdiDate& journal_date,
                   bool fold_medication);
// The two steps of AddMedication: the start date (which takes the text form
// of the prescription's own, warning when it cannot be read), then the
// filing, which reads and writes doc.
void DateFromJournal(MedicationPrescription& prescription, const deconstruct::EdiDate& journal_date);
void FileMedication(Document& doc, MedicationPrescription prescription, bool fold_medication);

}  // namespace document
