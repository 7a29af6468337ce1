#include "htmltemplate/language/funcs.h"

namespace htmltemplate {

Builtin FindBuiltin(std::string_view name) {
  struct Entry {
    std::string_view name;
    Builtin builtin;
  };
  static constexpr Entry kBuiltins[] = {
      {"and", Builtin::And},     {"or", Builtin::Or},         {"not", Builtin::Not},
      {"len", Builtin::Len},     {"index", Builtin::Index},   {"slice", Builtin::Slice},
      {"print", Builtin::Print}, {"printf", Builtin::Printf}, {"println", Builtin::Println},
      {"html", Builtin::Html},   {"js", Builtin::Js},         {"urlquery", Builtin::Urlquery},
      {"call", Builtin::Call},   {"eq", Builtin::Eq},         {"ne", Builtin::Ne},
      {"lt", Builtin::Lt},       {"le", Builtin::Le},         {"gt", Builtin::Gt},
      {"ge", Builtin::Ge},
  };
  for (const auto& e : kBuiltins)
    if (e.name == name) return e.builtin;
  return Builtin::None;
}

}  // namespace htmltemplate
