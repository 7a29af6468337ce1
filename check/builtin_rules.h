// The builtins' faults that can be told from their arguments' static types.
#pragma once

#include <span>
#include <string>

#include "check/static_type.h"
#include "htmltemplate/language/ast.h"

namespace check {

// What a call of a builtin (not and, or) gives on arguments of these types.
struct BuiltinOutcome {
  // Why every call fails, in the engine's words after "error calling <name>: "
  // (empty when a call can succeed).
  std::string fault;
  StaticType result;
};

// The outcome of builtin b on arguments of types args (the number of them
// already checked): len of a record, index of a list by a text or of a map by
// a number, slice of a record, call of a non-function, eq of a text against a
// number, lt of records, ... Values known only at run time never fail here.
BuiltinOutcome CheckBuiltin(htmltemplate::Builtin b, std::span<const StaticType> args);

}  // namespace check
