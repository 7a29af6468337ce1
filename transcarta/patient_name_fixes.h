// The two corrections of the patient's name made before the page is rendered.
#pragma once

#include <string_view>

#include "transcarta/document/document.h"
#include "util/error.h"

namespace transcarta {

// The marker some systems send in place of a missing first name.
inline constexpr std::string_view kNoFirstNameMarker = "GEENROEPNAAM";

// Replaces the patient's Name by name, followed by " (<first name>)" unless
// name already holds the message's first name, or that is empty or the
// marker. Never fails.
util::Error overwritePatientName(document::Document& doc, std::string_view name);

// Removes the first occurrence of the marker from the patient's Name.
void ApplyConverterFixes(document::Document& d);

}  // namespace transcarta
