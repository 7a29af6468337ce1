// The texts of the engine's errors that the template checker reports too.
//
// The executor and the builtins fail with these texts, and the checker
// (check/) reports the same faults before a template runs, in the same
// words, so that an author sees one message for one fault. Each text is
// written here once: fixed ones as constants (the builtins' named failures
// as util::Error made once, compared by identity), the others as the
// functions that build them from their parts (names, type names, the
// source text of a node).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "util/error.h"

namespace htmltemplate::error_text {

// ---- the builtins' failures, after "error calling <name>: "
inline const util::Error ErrInvalidComparisonType = util::Error::Fixed("invalid type for comparison");
inline const util::Error ErrIncompatibleComparison = util::Error::Fixed("incompatible types for comparison");
inline const util::Error ErrMissingComparison = util::Error::Fixed("missing argument for comparison");

inline constexpr std::string_view kIndexOfUntypedNil = "index of untyped nil";
inline constexpr std::string_view kSliceOfUntypedNil = "slice of untyped nil";
inline constexpr std::string_view kThreeIndexString = "cannot 3-index slice a string";
inline constexpr std::string_view kIndexWithNil = "cannot index slice/array with nil";
inline constexpr std::string_view kLenOfNilPointer = "len of nil pointer";
inline constexpr std::string_view kCallOfNil = "call of nil";

inline std::string IndexWithType(std::string_view type) {
  return "cannot index slice/array with type " + std::string(type);
}
inline std::string CantIndexItem(std::string_view type) { return "can't index item of type " + std::string(type); }
inline std::string CantSliceItem(std::string_view type) { return "can't slice item of type " + std::string(type); }
inline std::string TooManySliceIndexes(std::size_t n) { return "too many slice indexes: " + std::to_string(n); }
inline std::string LenOfType(std::string_view type) { return "len of type " + std::string(type); }
inline std::string NonFunction(std::string_view type) { return "non-function of type " + std::string(type); }
// An argument that is nil, or of another type, where `want` is wanted.
inline std::string NilShouldBe(std::string_view want) { return "value is nil; should be of type " + std::string(want); }
inline std::string HasTypeShouldBe(std::string_view got, std::string_view want) {
  return "value has type " + std::string(got) + "; should be " + std::string(want);
}

// ---- the executor's failures, after "executing \"name\" at <node>: "
inline constexpr std::string_view kNilIsNotACommand = "nil is not a command";

inline std::string TemplateNotDefined(std::string_view name) {
  return "template \"" + std::string(name) + "\" not defined";
}
inline std::string ExceededTemplateDepth(int depth) {
  return "exceeded maximum template depth (" + std::to_string(depth) + ")";
}
inline std::string UndefinedVariable(std::string_view name) { return "undefined variable: " + std::string(name); }
// `node` is the source text of the node given arguments.
inline std::string ArgumentToNonFunction(std::string_view node) {
  return "can't give argument to non-function " + std::string(node);
}
inline std::string OverflowsInt(std::string_view number) { return std::string(number) + " overflows int"; }
inline std::string CantEvaluateField(std::string_view field, std::string_view type) {
  return "can't evaluate field " + std::string(field) + " in type " + std::string(type);
}
inline std::string UnexportedField(std::string_view field, std::string_view type) {
  return std::string(field) + " is an unexported field of struct type " + std::string(type);
}
inline std::string FieldWithArguments(std::string_view field) {
  return std::string(field) + " has arguments but cannot be invoked as function";
}
inline std::string NotAMethodWithArguments(std::string_view name) {
  return std::string(name) + " is not a method but has arguments";
}
// `chain` is the source text of the chain.
inline std::string IndirectionThroughNil(std::string_view chain) {
  return "indirection through explicit nil in " + std::string(chain);
}
inline std::string NotADefinedFunction(std::string_view name) {
  return "\"" + std::string(name) + "\" is not a defined function";
}
inline std::string VariadicWithoutParameters(std::string_view name) {
  return "can't call " + std::string(name) + ": variadic without parameters";
}
// A call of `name` with `got` arguments where `want` (or at least `want`)
// are wanted.
inline std::string WrongNumberOfArgs(std::string_view name, bool at_least, std::size_t want, std::size_t got) {
  return "wrong number of args for " + std::string(name) + ": want " + (at_least ? "at least " : "") +
         std::to_string(want) + " got " + std::to_string(got);
}
inline std::string CantCallWithResults(std::string_view name, int results) {
  return "can't call method/function \"" + std::string(name) + "\" with " + std::to_string(results) + " results";
}
// A call of `name` that failed with `why`.
inline std::string ErrorCalling(std::string_view name, std::string_view why) {
  return "error calling " + std::string(name) + ": " + std::string(why);
}
inline std::string CannotAssignNil(std::string_view type) { return "cannot assign nil to " + std::string(type); }
// `node` is the source text of a constant argument.
inline std::string CantAssignToEmptyInterface(std::string_view node) {
  return "can't handle assignment of " + std::string(node) + " to empty interface argument";
}
// A constant argument of the wrong kind: `kind` is "bool", "float",
// "integer" or "string".
inline std::string ExpectedFound(std::string_view kind, std::string_view node) {
  return "expected " + std::string(kind) + "; found " + std::string(node);
}
inline std::string CantHandleForArg(std::string_view node, std::string_view type) {
  return "can't handle " + std::string(node) + " for arg of type " + std::string(type);
}
inline std::string InvalidValueExpected(std::string_view type) {
  return "invalid value; expected " + std::string(type);
}
inline std::string WrongTypeForValue(std::string_view want, std::string_view got) {
  return "wrong type for value; expected " + std::string(want) + "; got " + std::string(got);
}

// ---- the parser's failures, after "template: name:line: "
// A control structure without its {{end}} (the checker says which).
inline constexpr std::string_view kUnexpectedEof = "unexpected EOF";

// ---- the public template's failures
inline std::string IncompleteOrEmpty(std::string_view name) {
  return "html/template: \"" + std::string(name) + "\" is an incomplete or empty template";
}

}  // namespace htmltemplate::error_text
