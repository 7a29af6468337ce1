// A listener to the type check: what static type each command, field and
// variable of a template was found to have. Editors use it to show types
// under the cursor and to offer the members of a value; the check itself
// does not depend on it.
#pragma once

#include <cstddef>
#include <string_view>

#include "check/static_type.h"
#include "htmltemplate/language/ast.h"

namespace check {

// Each call is made once per evaluation: a template checked with several
// types of dot reports its nodes once for each. Offsets are bytes into the
// template source.
class TypeObserver {
 public:
  virtual ~TypeObserver() = default;
  // A command evaluated with dot of type `dot` to a value of type `value`.
  virtual void OnCommand(const htmltemplate::CommandNode& cmd, const StaticType& dot, const StaticType& value) = 0;
  // The field or method `name`, its '.' at byte `at`, read on `receiver`.
  virtual void OnField(std::size_t at, std::string_view name, const StaticType& receiver, const StaticType& value) = 0;
  // The variable var.ident[0] ("$x") read as `value` (before any fields of
  // var are read).
  virtual void OnVariable(const htmltemplate::VariableNode& var, const StaticType& value) = 0;
};

}  // namespace check
