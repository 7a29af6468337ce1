// What the template engine, value printing and the JSON writer see of the
// deconstruction records: their fields in declared order with their JSON
// keys, their text forms and the methods a template may call.
#include <span>
#include <string>
#include <utility>

#include "deconstruct/address.h"
#include "deconstruct/edi_date.h"
#include "deconstruct/journal.h"
#include "deconstruct/medical_data_leaves.h"
#include "deconstruct/patient.h"
#include "deconstruct/patient_name.h"
#include "deconstruct/practitioner.h"
#include "deconstruct/prescription_leaf.h"
#include "platform/time_value.h"
#include "platform/value.h"

namespace deconstruct {
namespace {

using platform::CallResult;
using platform::Field;
using platform::GetMember;
using platform::Kind;
using platform::Method;
using platform::Type;
using platform::Value;

// A text a method gives back: a short one (a formatted date) is held in the
// value itself, so that the call allocates nothing.
Value TextResult(std::string text) {
  // A text of exactly kShortBytes still fits in the value. A longer one is moved into a string
  // that the value owns, so the result never refers to the local text.
  if (text.size() <= Value::kShortBytes) return Value::ShortString(text);
  return Value::OwnedString(std::move(text));
}

// A "String() string" method of record T, and its text form, through T::String.
template <class T>
CallResult StringMethod(const Value& self, std::span<const Value>) {
  // The explicit std::string lets T::String return either a string or a view, as Practitioner's
  // does. The copy makes the result independent of the record. The empty second member means that
  // there is no error.
  return {TextResult(std::string(self.As<T>()->String())), {}};
}
// Appends to out and leaves what is already there, so a record can be printed in the middle of a
// longer text.
template <class T>
void TextForm(const Value& self, std::string* out) {
  *out += self.As<T>()->String();
}
// One method entry for each record type, to be placed in that type's method table. It names no
// parameters because String takes none, which is also why StringMethod ignores its arguments.
template <class T>
constexpr Method kStringMethod{.name = "String", .result = &platform::kStringType, .call = &StringMethod<T>};

// Fields that every record of a type has with the same value, which is
// therefore not stored in the record.
Value EmptyText(const void*) { return Value::String(""); }
// Takes a record pointer like the other getters, so that it fits the same slot of a Field, but
// never looks at it.
Value False(const void*) { return Value::Bool(false); }

// ---- EdiDate

const Type* const kFormatAsParams[] = {&platform::kStringType};

// The entries stand in the order in which the fields are shown, so moving one changes the output.
// The JSON key is given apart because it differs from the field name in its first letter.
const Field kDateFields[] = {
    {.name = "Date", .json_key = "date", .get = &GetMember<&EdiDate::Date>},
    {.name = "Format", .json_key = "format", .get = &GetMember<&EdiDate::Format>},
};

// The three methods a template may call on a date. FormatAs takes one text and Time can fail; the
// shared String entry does neither.
const Method kDateMethods[] = {
    {.name = "FormatAs",
     .params = kFormatAsParams,
     .result = &platform::kStringType,
     .call =
         [](const Value& self, std::span<const Value> args) {
           // Reads args[0] without looking at the size of args, so the caller must pass exactly
           // what kFormatAsParams lists: one text.
           return CallResult{TextResult(self.As<EdiDate>()->FormatAs(args[0].AsString())), {}};
         }},
    {.name = "Time",
     .result = platform::TypeOf<platform::Time>(),
     .returns_error = true,
     .call =
         [](const Value& self, std::span<const Value>) {
           // The value is made whether or not the parse succeeded, and the error travels beside
           // it. A caller has to look at the error before using the time; returns_error above
           // announces this.
           util::Result<platform::Time> t = self.As<EdiDate>()->Time();
           return CallResult{Value::Make(t.value), t.err};
         }},
    kStringMethod<EdiDate>,
};

// Ties the two tables to the record's name and sets its text form. The String method and the text
// form both go through EdiDate::String, so a template call and plain printing give the same text.
const Type kDateType{.kind = Kind::kRecord,
                     .name = "deconstruct.EdiDate",
                     .fields = kDateFields,
                     .methods = kDateMethods,
                     .text = &TextForm<EdiDate>};

// ---- Address, PatientName, KeyValue: their field names are their keys.

const Field kAddressFields[] = {
    {.name = "Street", .get = &GetMember<&Address::Street>},
    {.name = "Housenumber", .get = &GetMember<&Address::Housenumber>},
    {.name = "Postcode", .get = &GetMember<&Address::Postcode>},
    {.name = "City", .get = &GetMember<&Address::City>},
};
// The fields carry no json_key, so the JSON keys are the capitalised names, such as "Street". The
// entry has neither methods nor a text form of its own.
const Type kAddressType{.kind = Kind::kRecord, .name = "deconstruct.Address", .fields = kAddressFields};

// This is the declared order, starting with Firstname. PNAExtractStructuredName fills the parts in
// another order, starting with the last name, but that affects only the warnings and not the
// output.
const Field kPatientNameFields[] = {
    {.name = "Firstname", .get = &GetMember<&PatientName::Firstname>},
    {.name = "Lastname", .get = &GetMember<&PatientName::Lastname>},
    {.name = "Spousename", .get = &GetMember<&PatientName::Spousename>},
    {.name = "Title", .get = &GetMember<&PatientName::Title>},
    {.name = "Initials", .get = &GetMember<&PatientName::Initials>},
};
// No methods are listed, so a template reaches the parts only as fields. The joined name is a
// separate text, Patient::Name.
const Type kPatientNameType{.kind = Kind::kRecord, .name = "deconstruct.PatientName", .fields = kPatientNameFields};

const Field kKeyValueFields[] = {
    {.name = "Key", .get = &GetMember<&KeyValue::Key>},
    {.name = "Value", .get = &GetMember<&KeyValue::Value>},
};
// Describes one entry of Patient::OtherFields. A key may be empty or occur more than once, so the
// entries are a list of pairs and not a JSON object keyed by them.
const Type kKeyValueType{.kind = Kind::kRecord, .name = "deconstruct.KeyValue", .fields = kKeyValueFields};

// ---- Practitioner, Patient

const Field kPractitionerFields[] = {
    {.name = "Anchor", .json_key = "anchor", .get = &GetMember<&Practitioner::Anchor>},
    {.name = "Name", .json_key = "name", .get = &GetMember<&Practitioner::Name>},
    {.name = "FuncType", .json_key = "func_type", .get = &GetMember<&Practitioner::FuncType>},
    {.name = "Function", .json_key = "function", .get = &GetMember<&Practitioner::Function>},
    {.name = "Address", .json_key = "address", .get = &GetMember<&Practitioner::Address>},
    {.name = "Telephone", .json_key = "telephone", .get = &GetMember<&Practitioner::Telephone>},
    {.name = "Fax", .json_key = "fax", .get = &GetMember<&Practitioner::Fax>},
    {.name = "Mobile", .json_key = "mobile", .get = &GetMember<&Practitioner::Mobile>},
    {.name = "AGB", .json_key = "agb", .get = &GetMember<&Practitioner::AGB>},
};
// The table has a single entry, which returns the practitioner's name.
const Method kPractitionerMethods[] = {kStringMethod<Practitioner>};
// Printing a practitioner as a whole gives just the name, for example "J. van Jansen"; the other
// details are reached through the fields.
const Type kPractitionerType{.kind = Kind::kRecord,
                             .name = "deconstruct.Practitioner",
                             .fields = kPractitionerFields,
                             .methods = kPractitionerMethods,
                             .text = &TextForm<Practitioner>};

// Name and address each appear twice, once as a joined line and once in parts. StructuredName,
// StructuredAddress, Birthdate and the entries of OtherFields are records with descriptions of
// their own in this file. The memo that ParsePatientLeaf returns beside the patient belongs to the
// leaf and is not listed here.
const Field kPatientFields[] = {
    {.name = "ID", .json_key = "id", .get = &GetMember<&Patient::ID>},
    {.name = "Name", .json_key = "name", .get = &GetMember<&Patient::Name>},
    {.name = "StructuredName", .json_key = "structured_name", .get = &GetMember<&Patient::StructuredName>},
    {.name = "Address", .json_key = "address", .get = &GetMember<&Patient::Address>},
    {.name = "StructuredAddress", .json_key = "structured_address", .get = &GetMember<&Patient::StructuredAddress>},
    {.name = "Birthdate", .json_key = "birthdate", .get = &GetMember<&Patient::Birthdate>},
    {.name = "Gender", .json_key = "gender", .get = &GetMember<&Patient::Gender>},
    {.name = "BSN", .json_key = "bsn", .get = &GetMember<&Patient::BSN>},
    {.name = "OtherFields", .json_key = "other_fields", .get = &GetMember<&Patient::OtherFields>},
    {.name = "Memos", .json_key = "memos", .get = &GetMember<&Patient::Memos>},
};
const Method kPatientMethods[] = {kStringMethod<Patient>};
// The text form is a summary of three fields, as in "name=N birthdate=20210229 gender=G"; the
// identifiers are not part of it.
const Type kPatientType{.kind = Kind::kRecord,
                        .name = "deconstruct.Patient",
                        .fields = kPatientFields,
                        .methods = kPatientMethods,
                        .text = &TextForm<Patient>};

// ---- Medical data

const Field kMedicalGroupHeaderFields[] = {
    {.name = "Anchor", .json_key = "anchor", .get = &GetMember<&MedicalGroupHeader::Anchor>},
    {.name = "Kind", .json_key = "kind", .get = &GetMember<&MedicalGroupHeader::Kind>},
    {.name = "Start", .json_key = "start", .get = &GetMember<&MedicalGroupHeader::Start>},
    {.name = "End", .json_key = "end", .get = &GetMember<&MedicalGroupHeader::End>},
    {.name = "HeaderType", .json_key = "headertype", .get = &GetMember<&MedicalGroupHeader::HeaderType>},
};
// The key for HeaderType is "headertype", without the underscore that "indicator_kind" and other
// two-word keys have. Readers of the JSON depend on that spelling, so it should not be evened out.
const Type kMedicalGroupHeaderType{
    .kind = Kind::kRecord, .name = "deconstruct.MedicalGroupHeader", .fields = kMedicalGroupHeaderFields};

const Field kMedicalGroupLeafFields[] = {
    {.name = "Title", .json_key = "title", .get = &GetMember<&MedicalGroupLeaf::Title>},
    {.name = "Description", .json_key = "description", .get = &GetMember<&MedicalGroupLeaf::Description>},
    {.name = "ICPC", .json_key = "icpc", .get = &GetMember<&MedicalGroupLeaf::ICPC>},
    {.name = "IndicatorKind", .json_key = "indicator_kind", .get = &GetMember<&MedicalGroupLeaf::IndicatorKind>},
};
// Like the header's description above, this one offers fields only, with no methods and no text
// form.
const Type kMedicalGroupLeafType{
    .kind = Kind::kRecord, .name = "deconstruct.MedicalGroupLeaf", .fields = kMedicalGroupLeafFields};

const Field kJournalHeaderFields[] = {
    {.name = "Kind", .json_key = "kind", .get = &GetMember<&JournalHeader::Kind>},
    {.name = "JournalDate", .json_key = "journal_date", .get = &GetMember<&JournalHeader::JournalDate>},
    {.name = "Practitioner", .json_key = "practitioner", .get = &GetMember<&JournalHeader::Practitioner>},
};
// Practitioner in this record is a field name; the getter decides what it holds, not the
// Practitioner type described earlier.
const Type kJournalHeaderType{
    .kind = Kind::kRecord, .name = "deconstruct.JournalHeader", .fields = kJournalHeaderFields};

// Kind and Medication are shown but not read from the line: their getters give an empty text and
// false for every record. They keep their places in the order, so the output has five fields
// although only three come from members.
const Field kJournalLineFields[] = {
    {.name = "Kind", .json_key = "kind", .get = &EmptyText},
    {.name = "SOEP", .json_key = "soep", .get = &GetMember<&JournalLine::SOEP>},
    {.name = "Text", .json_key = "text", .get = &GetMember<&JournalLine::Text>},
    {.name = "Episode", .json_key = "episode", .get = &GetMember<&JournalLine::Episode>},
    {.name = "Medication", .json_key = "medication", .get = &False},
};
const Type kJournalLineType{.kind = Kind::kRecord, .name = "deconstruct.JournalLine", .fields = kJournalLineFields};

const Field kMeasurementFields[] = {
    {.name = "Kind", .json_key = "kind", .get = &GetMember<&Measurement::Kind>},
    {.name = "Identification", .json_key = "identification", .get = &GetMember<&Measurement::Identification>},
    {.name = "Result", .json_key = "result", .get = &GetMember<&Measurement::Result>},
    {.name = "Description", .json_key = "description", .get = &GetMember<&Measurement::Description>},
    {.name = "Episode", .json_key = "episode", .get = &GetMember<&Measurement::Episode>},
};
// All five of its fields are read from members, unlike those of a journal line, where two are
// fixed.
const Type kMeasurementType{.kind = Kind::kRecord, .name = "deconstruct.Measurement", .fields = kMeasurementFields};

// ---- MedicationPrescriptionLeaf

using MPL = MedicationPrescriptionLeaf;
// The order here differs from the order in the struct, where the four flags stand together to pack
// the record; here they stand among the texts. The order of this table is the one that templates
// and JSON see, so the struct may be rearranged without changing the output. The last four entries
// have no member behind them and always give an empty text.
const Field kPrescriptionLeafFields[] = {
    {.name = "StartDate", .json_key = "start_date", .get = &GetMember<&MPL::StartDate>},
    {.name = "EndDate", .json_key = "end_date", .get = &GetMember<&MPL::EndDate>},
    {.name = "Recipe", .json_key = "recipe", .get = &GetMember<&MPL::Recipe>},
    {.name = "Instructions", .json_key = "instructions", .get = &GetMember<&MPL::Instructions>},
    {.name = "Quantity", .json_key = "quantity", .get = &GetMember<&MPL::Quantity>},
    {.name = "Chronic", .json_key = "chronic", .get = &GetMember<&MPL::Chronic>},
    {.name = "Continuous", .json_key = "continuous", .get = &GetMember<&MPL::Continuous>},
    {.name = "Prescriber", .json_key = "prescriber", .get = &GetMember<&MPL::Prescriber>},
    {.name = "Guarded", .json_key = "guarded", .get = &GetMember<&MPL::Guarded>},
    {.name = "Magistral", .json_key = "magistral", .get = &GetMember<&MPL::Magistral>},
    {.name = "MagOms", .json_key = "mag_oms", .get = &GetMember<&MPL::MagOms>},
    {.name = "Knmp", .json_key = "knmp", .get = &GetMember<&MPL::Knmp>},
    {.name = "Hpk", .json_key = "hpk", .get = &GetMember<&MPL::Hpk>},
    {.name = "Gpk", .json_key = "gpk", .get = &GetMember<&MPL::Gpk>},
    {.name = "Atc", .json_key = "atc", .get = &GetMember<&MPL::Atc>},
    {.name = "Prk", .json_key = "prk", .get = &GetMember<&MPL::Prk>},
    {.name = "HPKoms", .json_key = "hpk_oms", .get = &EmptyText},
    {.name = "GPKoms", .json_key = "gpk_oms", .get = &EmptyText},
    {.name = "ATComs", .json_key = "atc_oms", .get = &EmptyText},
    {.name = "PRKoms", .json_key = "prk_oms", .get = &EmptyText},
};
// Keeps the full record name, not the short alias MPL, which serves only to shorten the getters
// above.
const Type kPrescriptionLeafType{
    .kind = Kind::kRecord, .name = "deconstruct.MedicationPrescriptionLeaf", .fields = kPrescriptionLeafFields};

}  // namespace
}  // namespace deconstruct

namespace platform {

// These definitions stand in namespace platform because they specialise its template. They can
// still name the tables, which have internal linkage, because they are in the same translation
// unit. Each returns the address of a constant with static storage, so the pointer stays valid and
// is the same on every call.
const Type* Describe<deconstruct::EdiDate>::Get() { return &deconstruct::kDateType; }
const Type* Describe<deconstruct::Address>::Get() { return &deconstruct::kAddressType; }
const Type* Describe<deconstruct::PatientName>::Get() { return &deconstruct::kPatientNameType; }
const Type* Describe<deconstruct::KeyValue>::Get() { return &deconstruct::kKeyValueType; }
const Type* Describe<deconstruct::Practitioner>::Get() { return &deconstruct::kPractitionerType; }
const Type* Describe<deconstruct::Patient>::Get() { return &deconstruct::kPatientType; }
const Type* Describe<deconstruct::MedicalGroupHeader>::Get() { return &deconstruct::kMedicalGroupHeaderType; }
const Type* Describe<deconstruct::MedicalGroupLeaf>::Get() { return &deconstruct::kMedicalGroupLeafType; }
const Type* Describe<deconstruct::JournalHeader>::Get() { return &deconstruct::kJournalHeaderType; }
const Type* Describe<deconstruct::JournalLine>::Get() { return &deconstruct::kJournalLineType; }
const Type* Describe<deconstruct::Measurement>::Get() { return &deconstruct::kMeasurementType; }
// A further record needs a field table, a Type and a definition like these, besides the
// specialisation declared in its header. If the definition is left out, a use of Get fails at link
// time.
const Type* Describe<deconstruct::MedicationPrescriptionLeaf>::Get() { return &deconstruct::kPrescriptionLeafType; }

}  // namespace platform
