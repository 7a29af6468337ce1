#include "transcarta/document/document.h"

#include <utility>

namespace document {

deconstruct::Text Document::GetPractitionerName(deconstruct::Text s) const {
  if (GP.Anchor == s) return GP.Name;
  if (Pharmacy.Anchor == s) return Pharmacy.Name;
  for (const auto& pr : Practitioners) {
    if (pr.Anchor == s) return pr.Name;
  }
  return s;
}

std::string_view Document::GetPractitionerName(std::string_view s) const {
  if (GP.Anchor == s) return GP.Name;
  if (Pharmacy.Anchor == s) return Pharmacy.Name;
  for (const auto& pr : Practitioners) {
    if (pr.Anchor == s) return pr.Name;
  }
  return s;
}

MedicationPrescription* Document::Keep(MedicationPrescription mp) {
  return &prescriptions_.emplace_back(std::move(mp));
}

}  // namespace document
