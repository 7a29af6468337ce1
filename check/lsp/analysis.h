// One check of a template text for an editor: the findings, and the static
// types the type check met, by where they stand in the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "check/finding.h"
#include "check/static_type.h"

namespace check::lsp {

// A field, method or variable of the text and the types it was read with
// (one each time its template was checked with another type of dot).
struct TypedName {
  enum class What { kField, kVariable };
  What what = What::kField;
  std::size_t begin = 0, end = 0;     // bytes: ".Name" with its dot, "$x"
  std::string name;                   // "Name", "$x"
  std::vector<StaticType> receivers;  // of a field: the types it was read on
  std::vector<StaticType> values;     // the types it gave
};

// Where a command began and the types of dot it ran with.
struct CommandDot {
  std::size_t at = 0;
  std::vector<StaticType> dots;
};

struct Analysis {
  std::vector<Finding> findings;
  std::vector<TypedName> names;  // by begin
  std::vector<CommandDot> dots;  // by at
};

// The types of the Document, as the checker models them.
const TypeModel& DocumentTypes();

// Checks text as transcarta-check does, recording the types.
Analysis Analyze(std::string_view text);

// The type of dot where a command at [begin, end) of the text ran, or none.
std::vector<StaticType> DotsWithin(const Analysis& a, std::size_t begin, std::size_t end);

// The field or variable that covers byte `offset`, or null.
const TypedName* NameAt(const Analysis& a, std::size_t offset);

// The types that a '.' at byte `dot` (a field read there) was read on.
std::vector<StaticType> ReceiversAt(const Analysis& a, std::size_t dot);

// A record type's name as template authors know it: "Patient" for
// "*deconstruct.Patient".
std::string_view RecordName(std::string_view type_name);

// A type as hover shows it.
std::string TypeText(const StaticType& t);
// Several types, joined by " | ".
std::string TypesText(const std::vector<StaticType>& ts);

// Adds t to ts unless it is there.
void AddType(std::vector<StaticType>& ts, const StaticType& t);

}  // namespace check::lsp
