/*
 * Finds a party's name by its anchor and stores prescriptions for the Document.
 */
#include "transcarta/document/document.h"

#include <utility>

namespace document {

std::string Document::GetPractitionerName(std::string_view s) const {
  // An empty s matches too when GP.Anchor is empty.
  if (GP.Anchor == s) return GP.Name;
  if (Pharmacy.Anchor == s) return Pharmacy.Name;
  for (const auto& pr : Practitioners) {
    if (pr.Anchor == s) return pr.Name;
  }
  return std::string(s);
}

MedicationPrescription* Document::Keep(MedicationPrescription mp) {
  return &prescriptions_.emplace_back(std::move(mp));
}

}  // namespace document
