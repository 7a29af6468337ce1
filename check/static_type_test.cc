#include "check/static_type.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "check/document_instance.h"
#include "deconstruct/edi_date.h"
#include "deconstruct/patient.h"
#include "platform/time_value.h"
#include "transcarta/document/document.h"

namespace check {
namespace {

const TypeModel& Model() {
  static const TypeModel model(DocumentInstance());
  return model;
}

// Every record a template can reach has an instance to read field types
// from: a new list of records in the Document needs one element in
// DocumentInstance.
TEST(TypeModelTest, ReachesEveryRecordWithAnInstance) {
  EXPECT_TRUE(Model().Uninstanced().empty()) << Model().Uninstanced().front();
}

TEST(TypeModelTest, FieldTypesComeFromTheDescriptions) {
  // The page is executed on a pointer to the Document.
  const platform::Type* doc = platform::TypeOf<document::Document*>();
  EXPECT_EQ(Model().Root(), StaticType::Of(doc));
  EXPECT_EQ(NameOf(Model().Root()), "*document.Document");
  StaticMember patient = Model().Find(doc, "Patient");
  ASSERT_NE(patient.field, nullptr);
  EXPECT_EQ(patient.type, StaticType::Of(platform::TypeOf<deconstruct::Patient>()));
  EXPECT_EQ(Model().Find(patient.type.type, "Name").type, StaticType::Of(&platform::kStringType));
  // .Extra holds values of any type.
  StaticMember extra = Model().Find(doc, "Extra");
  ASSERT_TRUE(extra.type.IsTyped());
  EXPECT_TRUE(StaticType::Of(extra.type.type->elem).IsAny());
  EXPECT_EQ(Model().Find(doc, "Nope").field, nullptr);
  EXPECT_TRUE(Model().Find(doc, "parser").field->hidden);
}

TEST(TypeModelTest, MethodsAndPromotedFields) {
  const platform::Type* doc = platform::TypeOf<document::Document>();
  EXPECT_NE(Model().Find(doc, "GetPractitionerName").method, nullptr);
  // The elements of the medication list point to prescriptions, whose leaf
  // is embedded.
  const platform::Type* mp = platform::TypeOf<document::MedicationPrescription*>();
  StaticMember start = Model().Find(mp, "StartDate");
  ASSERT_NE(start.field, nullptr);
  EXPECT_EQ(start.type, StaticType::Of(platform::TypeOf<deconstruct::EdiDate>()));
  EXPECT_NE(Model().Find(start.type.type, "FormatAs").method, nullptr);
  EXPECT_NE(Model().Find(platform::TypeOf<platform::Time>(), "AddDate").method, nullptr);
  std::vector<std::string_view> names = Model().MemberNames(mp);
  EXPECT_NE(std::find(names.begin(), names.end(), "Recipe"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Fold"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "String"), names.end());
}

}  // namespace
}  // namespace check
