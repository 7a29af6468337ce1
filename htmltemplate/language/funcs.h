// Named functions of the template engine and the language's builtins.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "htmltemplate/language/ast.h"
#include "platform/value.h"

namespace htmltemplate {

// Functions registered with Template::Funcs, by the name templates call them.
using FuncMap = std::map<std::string, platform::Func, std::less<>>;

// The builtin of that name ("and", "len", "printf", ...), or Builtin::kNone.
Builtin FindBuiltin(std::string_view name);

}  // namespace htmltemplate
