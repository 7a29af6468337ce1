// The answers of the language server, each made from a document's text, its
// analysis and a byte offset, as protocol JSON.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "check/finding.h"
#include "check/lsp/analysis.h"
#include "check/lsp/edit_map.h"
#include "check/lsp/json_value.h"
#include "check/lsp/position.h"

namespace check::lsp {

// {"line","character"} and {"start","end"} of byte offsets.
Json PositionJson(const LineIndex& lines, std::size_t offset);
Json RangeJson(const LineIndex& lines, std::size_t begin, std::size_t end);

// The Diagnostic[] of the findings: each spans the word it stands at (the
// rest of its line when it stands at none); findings whose message begins
// "warning: " are warnings, the others errors.
Json Diagnostics(std::string_view text, const std::vector<Finding>& findings);

// What hover shows at a place: the type of the field, variable or dot under
// the cursor (with the field's documentation), the signature of a function,
// and the type of dot in the action; Markdown, empty for nothing. It is
// about the bytes [begin, end) of the text.
struct HoverText {
  std::string markdown;
  std::size_t begin = 0, end = 0;
};
HoverText HoverAt(std::string_view text, const Analysis& a, std::size_t offset);
// The Hover of it, or null when it is empty.
Json HoverJson(const LineIndex& lines, const HoverText& h);

// The last text of a document that checked, and how the current text
// differs from it.
struct Earlier {
  std::string_view text;
  const Analysis* analysis = nullptr;
  const EditMap* map = nullptr;
};

// A CompletionList: after '.', the fields and methods of the value's static
// type; elsewhere in an action, the functions, builtins and keywords. The
// type before the '.' comes from the analysis, else from checking the text
// with a field at the cursor, else from `earlier` (when given and the '.'
// was there).
Json CompletionAt(std::string_view text, const Analysis& a, std::size_t offset, const Earlier* earlier);

// The Location of the {{define}} or {{block}} that a {{template}} name at
// offset calls, or null.
Json DefinitionAt(std::string_view uri, std::string_view text, std::size_t offset);

// Whether c may be part of a field, function or variable name (bytes of
// non-ASCII letters included).
bool IsNameByte(char c);

}  // namespace check::lsp
