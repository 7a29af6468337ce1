/*
 * Checks how records and dates look once wrapped by ValueOf: printed with Sprintf, read field by
 * field, called through their methods and written as JSON. The tests build records from kept texts
 * and dates, wrap them, and compare the results with literal expectations, so adding, renaming or
 * reordering a described field shows up as a changed string. Texts come from KeepText and KeepDate
 * or from an arena local to the test, which has to outlive the records that refer into it.
 */
#include <gtest/gtest.h>

#include "deconstruct/journal.h"
#include "deconstruct/medical_data_leaves.h"
#include "deconstruct/patient.h"
#include "deconstruct/practitioner.h"
#include "deconstruct/prescription_leaf.h"
#include "deconstruct/tables.h"
#include "deconstruct/text_arena.h"
#include "deconstruct/texts_testing.h"
#include "platform/fmt.h"
#include "platform/json_writer.h"
#include "platform/time_value.h"
#include "util/stderr_capture_testing.h"

namespace deconstruct {
namespace {

using platform::Value;
using platform::ValueOf;
using testing::KeepDate;
using testing::KeepText;

// Records without a text form of their own print their fields in braces, in order, and %+v adds
// the names. A Practitioner prints as its name alone and a Patient as name, birthdate and gender,
// so the memo set below must not appear. A date inside a record prints in its readable form, not
// as its value and format name.
TEST(RecordValues, PrintAsThePlatformPrintsTheRecords) {
  JournalHeader h{KeepText("Visite"), KeepDate("20200131", "CCYYMMDD"), KeepText("P1")};
  MedicalGroupLeaf l{KeepText("Diabetes"), KeepText("text"), KeepText("K86"), KeepText("DI")};
  Practitioner pr;
  pr.Name = KeepText("J. Jansen");
  pr.Anchor = KeepText("P1");
  Patient pa;
  pa.Name = KeepText("N");
  pa.Gender = KeepText("Vrouw");
  pa.Birthdate = KeepDate("19800515", "CCYYMMDD");
  pa.Memos = {KeepText("a")};
  struct Case {
    const char* format;
    Value v;
    const char* want;
  } cases[] = {
      {"%v", ValueOf(h), "{Visite 2020-01-31 P1}"},
      {"%+v", ValueOf(h), "{Kind:Visite JournalDate:2020-01-31 Practitioner:P1}"},
      {"%T", ValueOf(h), "deconstruct.JournalHeader"},
      {"%v", ValueOf(l), "{Diabetes text K86 DI}"},
      {"%v", ValueOf(pr), "J. Jansen"},
      {"%v", ValueOf(pa), "name=N birthdate=1980-05-15 gender=Vrouw"},
      {"%v", ValueOf(h.JournalDate), "2020-01-31"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::Sprintf(c.format, {c.v}), c.want) << c.format << " " << c.want;
}

// A list never filled must still be found by name and read as nil, while one holding a single memo
// is not nil.
TEST(RecordValues, FieldsByNameAndListsNeverFilled) {
  Patient pa;
  pa.Memos = {KeepText("a")};
  Value v = ValueOf(pa);
  bool found = false;
  EXPECT_TRUE(v.FieldValue("OtherFields", &found).IsNilList());
  EXPECT_TRUE(found);
  EXPECT_FALSE(v.FieldValue("Memos").IsNilList());
  EXPECT_EQ(v.FieldValue("Memos").At(0).AsString(), "a");
  // found is still true from the OtherFields lookup, so the check after this call also proves that
  // a failed lookup writes false instead of leaving the flag alone.
  v.FieldValue("other_fields", &found);
  EXPECT_FALSE(found);  // templates use field names, not JSON keys
}

// Fields that every record has with the same value are read by name, in
// their place, like the stored ones.
TEST(RecordValues, UnstoredFieldsAreVisibleByName) {
  // Declared before the records, so it is destroyed after them: their Texts point into its blocks.
  TextArena texts;
  // The three texts fill SOEP, Text and Episode; Kind and Medication are not given, yet must be
  // readable below.
  JournalLine line{texts.Add("S"), texts.Add("t"), texts.Add("E1")};
  MedicationPrescriptionLeaf m;
  struct Case {
    Value record;
    const char* field;
    const char* want;  // as %v prints it
  } cases[] = {
      {ValueOf(line), "Kind", ""}, {ValueOf(line), "Medication", "false"},
      {ValueOf(m), "HPKoms", ""},  {ValueOf(m), "GPKoms", ""},
      {ValueOf(m), "ATComs", ""},  {ValueOf(m), "PRKoms", ""},
  };
  for (const Case& c : cases) {
    bool found = false;
    Value v = c.record.FieldValue(c.field, &found);
    EXPECT_TRUE(found) << c.field;
    EXPECT_EQ(platform::Sprintf("%v", {v}), c.want) << c.field;
    // The expected type is derived from the first letter of want: "false" means a bool, and ""
    // starts with the terminating zero, so it means a string. A new string case whose text starts
    // with f would need another test here.
    EXPECT_EQ(v.type(), c.want[0] == 'f' ? &platform::kBoolType : &platform::kStringType) << c.field;
  }
  EXPECT_EQ(platform::Sprintf("%+v", {ValueOf(line)}), "{Kind: SOEP:S Text:t Episode:E1 Medication:false}");
}

TEST(RecordValues, EdiDateMethods) {
  EdiDate d = KeepDate("20200131", "CCYYMMDD");
  // The format is a name from the DTM table, but Time cannot read it, which drives the error and
  // warning checks below.
  EdiDate unreadable = KeepDate("x", "CCYYMMDD-CCYYMMDD");
  EXPECT_EQ(platform::TypeOf<EdiDate>()->name, "deconstruct.EdiDate");
  EXPECT_EQ(platform::Sprintf("%+v", {ValueOf(d)}), "2020-01-31");
  const Value v = ValueOf(d);
  const Value bad = ValueOf(unreadable);
  {
    // Each FindMethod fills this with the value to call the method on, so a Call belongs directly
    // after its own lookup.
    Value receiver;
    const platform::Method* format_as = v.FindMethod("FormatAs", &receiver);
    ASSERT_NE(format_as, nullptr);
    // A layout spells the reference date 2 January 2006 in the wanted form, so this one asks for
    // day-month-year.
    Value layout = Value::String("02-01-2006");
    EXPECT_EQ(receiver.Call(*format_as, {&layout, 1}).value.AsString(), "31-01-2020");
    // A result longer than a value holds inside itself.
    Value long_layout = Value::String("Monday 2 January 2006");
    EXPECT_EQ(receiver.Call(*format_as, {&long_layout, 1}).value.AsString(), "Friday 31 January 2020");

    const platform::Method* time = v.FindMethod("Time", &receiver);
    ASSERT_NE(time, nullptr);
    platform::CallResult t = receiver.Call(*time, {});
    EXPECT_FALSE(t.err);
    EXPECT_EQ(platform::Sprintf("%v", {t.value}), "2020-01-31 00:00:00 +0000 UTC");
    EXPECT_EQ(t.value.type(), platform::TypeOf<platform::Time>());

    const platform::Method* bad_time = bad.FindMethod("Time", &receiver);
    EXPECT_TRUE(receiver.Call(*bad_time, {}).err == ErrUnknownDateFormat);

    // Made just before String is called, so that Take returns that call's warning alone; the text
    // returned is the unreadable date as it stands.
    util::testing::StderrCapture capture;
    const platform::Method* string = bad.FindMethod("String", &receiver);
    EXPECT_EQ(receiver.Call(*string, {}).value.AsString(), "x");
    EXPECT_EQ(capture.Take(), "EdiDate: Invalid date x for format CCYYMMDD-CCYYMMDD: Unknown date format\n");
  }
}

// Expected texts from the reference platform's JSON encoder on records with
// the same fields and keys.
TEST(RecordValues, JsonKeysInOrderAndListsNeverFilledAsNull) {
  TextArena texts;
  Patient empty;
  Patient filled;
  filled.Name = KeepText("<b>&");
  filled.OtherFields = {{KeepText("Mobiel"), KeepText("06")}};
  filled.Memos = {KeepText("a")};
  // In JSON a date is an object with its stored value and format name, unlike the 2020-01-31 style
  // of printing.
  filled.Birthdate = KeepDate("19800515", "CCYYMMDD");
  MedicationPrescriptionLeaf m;
  m.Recipe = texts.Add("X");
  m.Chronic = true;
  m.StartDate = KeepDate("20200110", "CCYYMMDD");
  JournalLine line{texts.Add("S"), texts.Add("a<b"), texts.Add("E1")};
  struct Case {
    Value v;
    const char* want;
  } cases[] = {
      {ValueOf(empty),
       R"({"id":"","name":"","structured_name":{"Firstname":"","Lastname":"","Spousename":"","Title":"","Initials":""},)"
       R"("address":"","structured_address":{"Street":"","Housenumber":"","Postcode":"","City":""},)"
       R"("birthdate":{"date":"","format":""},"gender":"","bsn":"","other_fields":null,"memos":null})"},
      {ValueOf(filled),
       R"({"id":"","name":"\u003cb\u003e\u0026","structured_name":{"Firstname":"","Lastname":"","Spousename":"",)"
       R"("Title":"","Initials":""},"address":"","structured_address":{"Street":"","Housenumber":"","Postcode":"",)"
       R"("City":""},"birthdate":{"date":"19800515","format":"CCYYMMDD"},"gender":"","bsn":"",)"
       R"("other_fields":[{"Key":"Mobiel","Value":"06"}],"memos":["a"]})"},
      {ValueOf(m),
       R"({"start_date":{"date":"20200110","format":"CCYYMMDD"},"end_date":{"date":"","format":""},"recipe":"X",)"
       R"("instructions":"","quantity":"","chronic":true,"continuous":false,"prescriber":"","guarded":false,)"
       R"("magistral":false,"mag_oms":"","knmp":"","hpk":"","gpk":"","atc":"","prk":"","hpk_oms":"","gpk_oms":"",)"
       R"("atc_oms":"","prk_oms":""})"},
      {ValueOf(line), R"({"kind":"","soep":"S","text":"a\u003cb","episode":"E1","medication":false})"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, because AppendJson adds to what is already there.
    std::string out;
    EXPECT_FALSE(platform::AppendJson(c.v, &out));
    EXPECT_EQ(out, c.want);
  }
}

}  // namespace
}  // namespace deconstruct
