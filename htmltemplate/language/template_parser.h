// The parser of the template language: turns a template source into trees,
// one for the text itself and one per {{define}} and {{block}}.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "htmltemplate/language/ast.h"
#include "htmltemplate/language/funcs.h"
#include "htmltemplate/language/template_error.h"

namespace htmltemplate {

// What Parse gives: the trees, or the error (with its place) and no trees.
struct ParsedTemplates {
  std::vector<std::unique_ptr<Tree>> value;
  TemplateError err;
};

// What a parse error's text starts with, before its place.
inline constexpr std::string_view kParseErrorPrefix = "template: ";

// Parses `text` as the template `name`: the trees parsed, the one named
// `name` first. Identifiers must name a builtin or a function of `funcs`;
// they are resolved to it (IdentifierNode::builtin/func). A {{define}} of a
// name that is also defined with content elsewhere in the same text is an
// error. Errors read "template: name:line: message"; their place names the
// line only.
ParsedTemplates Parse(std::string_view name, std::string_view text, const FuncMap& funcs);
// The same for a text the trees then share (Tree::source) instead of a copy.
ParsedTemplates Parse(std::string_view name, std::shared_ptr<const std::string> text, const FuncMap& funcs);

}  // namespace htmltemplate
