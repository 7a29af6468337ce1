/*
 * Edits the patient's display name in the Document in place, and reads the structured first name
 * without changing it.
 */
#include "transcarta/patient_name_fixes.h"

#include <string>

namespace transcarta {

util::Error overwritePatientName(document::Document& doc, std::string_view name) {
  const std::string& first = doc.Patient.StructuredName.Firstname;
  std::string& target = doc.Patient.Name;
  // The search is for plain text with case observed, so a first name inside a longer word counts
  // as present.
  if (first.empty() || first == kNoFirstNameMarker || name.find(first) != std::string_view::npos) {
    target.assign(name);
  } else {
    target.assign(name).append(" (").append(first).append(")");
  }
  return util::Error();
}

void ApplyConverterFixes(document::Document& d) {
  std::string& name = d.Patient.Name;
  // The spaces around the marker stay, so a marker between two words leaves two spaces.
  if (size_t at = name.find(kNoFirstNameMarker); at != std::string::npos) name.erase(at, kNoFirstNameMarker.size());
}

}  // namespace transcarta
