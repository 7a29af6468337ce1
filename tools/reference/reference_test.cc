// Every name a template can reach is documented: a new field, method or
// function cannot be left out of the template reference.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "platform/dyn.h"
#include "platform/json_writer.h"
#include "reference/template_documentation.h"
#include "tools/reference/record_catalogue.h"
#include "tools/reference/sample_runs.h"
#include "transcarta/page_template.h"

namespace reference {
namespace {

// Loads the sample and walks it once for the suite, as every test here only reads the result. If
// loading fails, the assertion in the set-up stops before the catalogue is built.
class ReferenceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto loaded = SampleDocument::Load(".");  // tests run in the source folder
    ASSERT_FALSE(loaded.err) << loaded.err.Text();
    sample_ = loaded.value.release();
    catalogue_ = new Catalogue(CatalogueOf(platform::ValueOf(sample_->doc())));
  }
  static const SampleDocument* sample_;
  static const Catalogue* catalogue_;
};
const SampleDocument* ReferenceTest::sample_ = nullptr;
const Catalogue* ReferenceTest::catalogue_ = nullptr;

// Checks both directions: each field the walk finds has an entry, and each entry still names a
// field the walk finds. The second part depends on the sample reaching every record, which is why
// the untyped list must be empty.
TEST_F(ReferenceTest, EveryFieldOfEveryRecordIsDocumented) {
  // The message calls front() on a list that is normally empty. That holds because the streamed
  // operands are evaluated only when the expectation fails.
  EXPECT_TRUE(catalogue_->untyped.empty())
      << "examples/sample.edi reaches " << catalogue_->untyped.front()
      << " only through empty lists: give the sample one, so that its fields are listed";
  std::set<std::pair<std::string_view, std::string_view>> fields;
  for (const CatalogueRecord& r : catalogue_->records) {
    for (const CatalogueField& f : r.fields) {
      // Keyed by the declaring record, as the entries are, so a promoted field met on several
      // records makes one pair. The expectation below asks by the record being listed instead, and
      // so also tests that the lookup follows embedding.
      fields.insert({f.declared_in, f.field->name});
      EXPECT_FALSE(FieldDocumentation(r.type_name, f.field->name).empty())
          << r.short_name << "." << f.field->name << " has no entry in reference/field_entries.cc";
    }
  }
  // Records the walk must reach, whatever the sample holds.
  std::set<std::string_view> records;
  for (const CatalogueRecord& r : catalogue_->records) records.insert(r.short_name);
  for (std::string_view want :
       {"Document", "Practitioner", "Patient", "PatientName", "Address", "KeyValue", "EdiDate", "MedicalGroup",
        "JournalEntry", "JournalLine", "Measurement", "MedicationPrescription"}) {
    EXPECT_TRUE(records.count(want)) << want;
  }
  // No entry documents a field that is gone.
  for (const Documentation& d : FieldEntries()) {
    EXPECT_TRUE(fields.count({d.type, d.name})) << d.type << "." << d.name << " is not a field any more";
    EXPECT_FALSE(d.meaning.empty()) << d.type << "." << d.name;
  }
}

// The JSON keys listed are those the JSON writer gives each record.
TEST_F(ReferenceTest, JsonKeysAreTheWritersKeys) {
  // Writes the first instance of each record as JSON, reads it back and compares the key sets. A
  // key missing from the catalogue and a key the writer does not produce both fail.
  for (const CatalogueRecord& r : catalogue_->records) {
    std::string json;
    ASSERT_FALSE(platform::AppendJson(r.sample, &json)) << r.short_name;
    auto decoded = platform::DecodeJson(json);
    ASSERT_FALSE(decoded.err) << json;
    std::set<std::string> written, listed;
    for (const auto& [key, value] : decoded.value.AsObject()) written.insert(key);
    for (const CatalogueField& f : r.fields) {
      // Only quoted texts are keys; the others are notes and are left out. The cut drops both
      // quotes: "\"Name\"" has 6 characters, and 4 from position 1 give Name.
      if (f.json.front() == '"') listed.insert(f.json.substr(1, f.json.size() - 2));
    }
    EXPECT_EQ(listed, written) << r.short_name;
  }
}

TEST_F(ReferenceTest, EveryMethodIsDocumented) {
  std::set<std::string_view> types;
  for (const CatalogueMethods& m : catalogue_->with_methods) {
    types.insert(m.short_name);
    for (const platform::Method& method : m.type->methods) {
      EXPECT_FALSE(MethodDocumentation(m.type_name, method.name).empty())
          << m.short_name << "." << method.name << " has no entry in reference/method_entries.cc";
    }
  }
  // Guards against a walk that loses a type, since the loop above would then pass without looking
  // at its methods. Time is in the list although it is not a record.
  for (std::string_view want : {"Document", "EdiDate", "Practitioner", "Patient", "MedicationPrescription", "Time"}) {
    EXPECT_TRUE(types.count(want)) << want;
  }
}

TEST_F(ReferenceTest, EveryFunctionIsDocumented) {
  std::set<std::string_view> documented;
  for (const Documentation& d : FunctionEntries()) {
    documented.insert(d.name);
    EXPECT_FALSE(d.example.empty()) << d.name;
  }
  std::set<std::string_view> registered;
  for (const auto& [name, f] : transcarta::TemplateFunctions()) registered.insert(name);
  // Comparing whole sets fails both for a registered function without an entry and for an entry
  // whose function is gone.
  EXPECT_EQ(documented, registered);
}

// Needs no sample, so it does not use the fixture. A type may be named with its package, with a
// leading * or by its short name alone, and an unknown name gives an empty text rather than an
// error.
TEST(DocumentationLookup, NamesTypesAsPrintedOrShortAndFindsPromotedFields) {
  EXPECT_EQ(FieldDocumentation("deconstruct.Practitioner", "FuncType"), FieldDocumentation("Practitioner", "FuncType"));
  // The equality above would also hold between two empty texts, so this makes sure an entry was
  // really found. The check on Recipe below does the same for a promoted field.
  EXPECT_FALSE(FieldDocumentation("Practitioner", "FuncType").empty());
  // Recipe is declared by the embedded prescription record.
  EXPECT_EQ(FieldDocumentation("*document.MedicationPrescription", "Recipe"),
            FieldDocumentation("MedicationPrescriptionLeaf", "Recipe"));
  EXPECT_FALSE(FieldDocumentation("MedicationPrescription", "Recipe").empty());
  EXPECT_TRUE(FieldDocumentation("Practitioner", "Recipe").empty());
  EXPECT_TRUE(FieldDocumentation("Nothing", "Name").empty());
  EXPECT_FALSE(MethodDocumentation("time.Time", "Format").empty());
  EXPECT_FALSE(MethodDocumentation("*document.Document", "GetPractitionerName").empty());
  EXPECT_FALSE(FunctionDocumentation("reformatDate").empty());
  EXPECT_TRUE(FunctionDocumentation("printf").empty());
}

}  // namespace
}  // namespace reference
