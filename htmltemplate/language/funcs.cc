/*
 * Maps a template function name to its builtin by scanning a small compile-time table from front
 * to back. The comparison is exact and case-sensitive, and a name absent from the table yields
 * Builtin::kNone instead of an error, so the caller must test for it.
 */
#include "htmltemplate/language/funcs.h"

namespace htmltemplate {

Builtin FindBuiltin(std::string_view name) {
  struct Entry {
    std::string_view name;
    Builtin builtin;
  };
  static constexpr Entry kBuiltins[] = {
      {"and", Builtin::kAnd},     {"or", Builtin::kOr},         {"not", Builtin::kNot},
      {"len", Builtin::kLen},     {"index", Builtin::kIndex},   {"slice", Builtin::kSlice},
      {"print", Builtin::kPrint}, {"printf", Builtin::kPrintf}, {"println", Builtin::kPrintln},
      {"html", Builtin::kHtml},   {"js", Builtin::kJs},         {"urlquery", Builtin::kUrlquery},
      {"call", Builtin::kCall},   {"eq", Builtin::kEq},         {"ne", Builtin::kNe},
      {"lt", Builtin::kLt},       {"le", Builtin::kLe},         {"gt", Builtin::kGt},
      {"ge", Builtin::kGe},
  };
  for (const auto& e : kBuiltins)
    if (e.name == name) return e.builtin;
  return Builtin::kNone;
}

}  // namespace htmltemplate
