// The hand-written documentation of what a page template sees: the meaning
// of every field of the Document and of the records it holds, of the
// methods a template may call on them, and of the nine functions. The
// template reference (docs/templates.md) is generated from these tables and
// the record descriptions; editors' hovers read them too.
//
// Types are named as %T prints them or by their last part alone:
// "deconstruct.Practitioner", "*document.MedicationPrescription" and
// "Practitioner" name the same record. A field promoted from an embedded
// record (the prescription fields of a MedicationPrescription) is found
// under the embedding record as well as under its own.
#pragma once

#include <span>
#include <string_view>

namespace reference {

// One documented name: a field or method of a type, or a function (type
// empty).
struct Documentation {
  std::string_view type;     // the record or list type, by its last part ("Practitioner")
  std::string_view name;     // the field, method or function
  std::string_view meaning;  // one or two sentences, Markdown
  // Fields: a value to show where the bundled sample record has none.
  // Methods and functions: a template snippet that shows the call, rendered
  // on the bundled sample record by the reference generator.
  std::string_view example;
};

// The meaning of field `field` of record type `record_type`, or empty when
// it is not documented.
std::string_view FieldDocumentation(std::string_view record_type, std::string_view field);

// The meaning of method `method` of type `type` (records, the sorted lists,
// and "time.Time"), or empty.
std::string_view MethodDocumentation(std::string_view type, std::string_view method);

// The meaning of one of the nine template functions, or empty.
std::string_view FunctionDocumentation(std::string_view function);

// The whole tables, each in the order the reference shows them.
std::span<const Documentation> FieldEntries();
std::span<const Documentation> MethodEntries();
std::span<const Documentation> FunctionEntries();

// The entry for name of type (by its last part, or as %T prints it), or
// null. Fields promoted from an embedded record are found too.
const Documentation* FindField(std::string_view type, std::string_view name);
const Documentation* FindMethod(std::string_view type, std::string_view name);
const Documentation* FindFunction(std::string_view name);

// The last part of a type name: "*document.MedicationPrescription" gives
// "MedicationPrescription", "time.Time" gives "Time".
std::string_view ShortTypeName(std::string_view type);

}  // namespace reference
