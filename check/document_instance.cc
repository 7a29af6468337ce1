/*
 * Builds, on the first call, one Document with its lists filled, and returns the same value on
 * every call.
 */
#include "check/document_instance.h"

#include "transcarta/document/document.h"

namespace check {

const platform::Value& DocumentInstance() {
  static const platform::Value value = [] {
    // Static like doc, since doc keeps a pointer to the prescription after the lambda returns.
    static document::Document doc;
    static document::MedicationPrescription prescription;
    // Fold points back at its own prescription, so code that follows these pointers must stop at
    // repeats.
    prescription.Fold.push_back(&prescription);
    doc.Practitioners.emplace_back();
    doc.Patient.OtherFields.emplace_back();
    doc.Episodes.emplace_back();
    doc.Indicators.emplace_back();
    doc.Medication.push_back(&prescription);
    document::JournalEntry entry;
    entry.Lines.emplace_back();
    entry.Results.emplace_back();
    doc.Journal.push_back(std::move(entry));
    // The renderer executes the page on a pointer to the Document.
    document::Document* root = &doc;
    return platform::ValueOf(root);
  }();
  return value;
}

}  // namespace check
