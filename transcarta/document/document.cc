/*
 * Resolves a practitioner's anchor to a name by a linear search that both lookups share, and moves
 * prescriptions into storage that keeps their addresses stable.
 */
#include "transcarta/document/document.h"

#include <utility>

namespace document {

namespace {

// The first of GP, Pharmacy and Practitioners whose Anchor is anchor; null
// when none is.
const deconstruct::Practitioner* PractitionerAt(const Document& doc, std::string_view anchor) {
  // A GP or Pharmacy that was never filled has an empty Anchor, so an empty anchor matches it and
  // gives its empty Name.
  if (doc.GP.Anchor == anchor) return &doc.GP;
  if (doc.Pharmacy.Anchor == anchor) return &doc.Pharmacy;
  for (const auto& pr : doc.Practitioners) {
    if (pr.Anchor == anchor) return &pr;
  }
  return nullptr;
}

}  // namespace

deconstruct::Text Document::GetPractitionerName(deconstruct::Text s) const {
  const deconstruct::Practitioner* pr = PractitionerAt(*this, s);
  return pr != nullptr ? pr->Name : s;
}

std::string_view Document::GetPractitionerName(std::string_view s) const {
  const deconstruct::Practitioner* pr = PractitionerAt(*this, s);
  return pr != nullptr ? pr->Name.view() : s;
}

MedicationPrescription* Document::Keep(MedicationPrescription mp) {
  return &prescriptions_.emplace_back(std::move(mp));
}

}  // namespace document
