// The builtin functions of the template language that work on evaluated
// arguments (and, or and call are handled by the executor itself).
#pragma once

#include <span>
#include <string>

#include "htmltemplate/language/funcs.h"
#include "platform/value.h"

namespace htmltemplate {

// The type of the bytes that indexing a text gives ("uint8").
const platform::Type* ByteType();

// Truth as conditions see it: false, 0, "", empty lists and maps, nil and no
// value are false; everything else is true.
bool IsTrue(const platform::Value& v);

// Nil interfaces (untyped nil, a nil of interface type) read as no value;
// other values are unchanged.
inline platform::Value IndirectInterface(const platform::Value& v) {
  if (v.kind() == platform::Kind::kNil && (v.type() == &platform::kNilType || v.type() == &platform::kInterfaceType))
    return platform::Value();
  return v;
}

// No value, for LookedThrough to refer to.
inline constinit const platform::Value kNoValue{};

// IndirectInterface without a copy: v itself, or kNoValue for a nil
// interface.
inline const platform::Value& LookedThrough(const platform::Value& v) {
  if (v.kind() == platform::Kind::kNil && (v.type() == &platform::kNilType || v.type() == &platform::kInterfaceType))
    return kNoValue;
  return v;
}

// The record a non-nil reference to a record refers to; v itself for every
// other value.
platform::Value LookThroughReference(const platform::Value& v);

// A reference to a record that has no text form (String or Error) stands
// for the record itself when html, js and urlquery print their arguments;
// other values are unchanged.
platform::Value IndirectToTextForm(const platform::Value& v);

// How many arguments builtin `b` takes: exactly `count`, or at least `count`
// when `at_least` is set (the variadic ones).
struct BuiltinArity {
  std::size_t count = 0;
  bool at_least = true;
};
BuiltinArity ArityOf(Builtin b);

// The classes in which eq and lt compare values: one class compares within
// itself, signed and unsigned integers across; kNone cannot be compared.
enum class ComparisonClass { kNone, kBool, kInt, kUint, kFloat, kComplex, kString };
ComparisonClass ComparisonClassOf(platform::Kind kind, const platform::Type* type);

// Calls builtin `b` (not And, Or or Call) on evaluated arguments.
platform::CallResult CallBuiltin(Builtin b, std::span<const platform::Value> args);

// The escaping of the html, js and urlquery builtins, applied to the
// arguments' printed form.
std::string HtmlEscapeArgs(std::span<const platform::Value> args);
std::string JsEscapeArgs(std::span<const platform::Value> args);
std::string UrlQueryEscapeArgs(std::span<const platform::Value> args);

}  // namespace htmltemplate

namespace htmltemplate {

// Whether a value may be passed for a parameter of type `param` (nullptr:
// any value). Values of the parameter's own type pass; a pointer to a record
// passes for the record and the other way round; a slice of a list (the slice
// builtin's result) passes for the list's type, so functions taking a list read
// it through Value::Len and Value::At, not as the C++ list. *out receives the
// value as the parameter sees it.
bool ConvertArg(const platform::Type* param, const platform::Value& v, platform::Value* out);

// The failure of calling method `method` of a record through a nil pointer
// of type `pointer_type` ("*pkg.Record"): the record's methods want a record.
util::Error NilReceiverError(const platform::Type* pointer_type, std::string_view method);

// Whether nil may be passed for a parameter of that type (pointers, lists,
// maps, functions, errors and any value).
bool CanBeNil(const platform::Type* param);

// The type name as errors quote it ("interface {}" for nullptr).
std::string_view TypeName(const platform::Type* t);

}  // namespace htmltemplate
