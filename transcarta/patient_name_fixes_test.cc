/*
 * Runs the two name corrections on otherwise empty Documents through tables of names. Each case
 * gets a new Document, so no result carries over to the next.
 */
#include "transcarta/patient_name_fixes.h"

#include <gtest/gtest.h>

namespace transcarta {
namespace {

// The pair "Jan" and "jan" shows that case counts, and the surname case that a match need not be a
// whole word.
TEST(PatientNameFixes, OverwriteKeepsOrAppendsTheFirstName) {
  struct Case {
    const char* given;
    const char* first;
    const char* want;
  } cases[] = {
      {"J. de Vries", "Jan", "J. de Vries (Jan)"},
      {"J. Jansen", "Jan", "J. Jansen"},  // the first name occurs inside the surname
      {"J. de Vries", "jan", "J. de Vries (jan)"},
      {"de Vries", "GEENROEPNAAM", "de Vries"},
      {"de Vries", "", "de Vries"},
  };
  for (const Case& c : cases) {
    document::Document doc;
    // This name differs from every wanted one, so a case passes only if it was really replaced.
    doc.Patient.Name = "from the message";
    doc.Patient.StructuredName.Firstname = c.first;
    EXPECT_FALSE(overwritePatientName(doc, c.given)) << c.given;
    EXPECT_EQ(doc.Patient.Name, c.want) << c.given << " / " << c.first;
    // The structured first name is only read, and must come out unchanged.
    EXPECT_EQ(doc.Patient.StructuredName.Firstname, c.first);
  }
}

// The wanted texts keep the spaces that stood around the removed marker.
TEST(PatientNameFixes, ConverterFixRemovesOnlyTheFirstMarker) {
  struct Case {
    const char* name;
    const char* want;
  } cases[] = {
      {"J. GEENROEPNAAM de Vries", "J.  de Vries"},
      {"GEENROEPNAAM GEENROEPNAAM", " GEENROEPNAAM"},
      {"J. de Vries", "J. de Vries"},
  };
  for (const Case& c : cases) {
    document::Document doc;
    doc.Patient.Name = c.name;
    ApplyConverterFixes(doc);
    EXPECT_EQ(doc.Patient.Name, c.want) << c.name;
  }
}

}  // namespace
}  // namespace transcarta
