// The escape pass: contextual auto-escaping of a set of parsed templates.
//
// Before a template is first executed, its text is followed through the
// HTML, attribute, URL, JavaScript and CSS contexts it passes (transition.h)
// and every action that writes output gets the escapers its context needs
// appended to its pipeline (escaper.h). Text is cleaned on the way: HTML,
// JS and CSS comments are removed and a '<' that starts no tag in HTML
// text is written as "&lt;". A template called with {{template}} from a
// context other than HTML text is escaped as a copy named for that context
// ("t$htmltemplate_stateAttr_delimDoubleQuote"), which the call is pointed
// at. Templates that call themselves are escaped by assuming an output
// context and checking the assumption.
//
// Escaping fails on: branches that end in different
// contexts, an action in an ambiguous place of a URL or in a JS template
// literal, '/' that could start a division or a regexp, characters that make
// an unquoted attribute value or attribute name ambiguous, the predefined
// escapers "html" and "urlquery" anywhere but at the end of a pipeline, a
// template that ends inside a tag, attribute, script, comment or string,
// a missing template, and a recursive template without a fixed output
// context.
#pragma once

#include <string_view>

#include "htmltemplate/language/ast.h"
#include "htmltemplate/language/template_error.h"

namespace htmltemplate {

// Escapes the template `name` of `set` and every template it calls, in
// place: edits the trees and adds the context-specific copies to the set.
// On failure nothing is changed and the error says why
// ("html/template:case:1:11: {{.}} appears in an ambiguous context within a
// URL"); the template must then not be executed. The error's place is the
// node at fault (a line only for some errors at a {{break}}, {{continue}} or
// {{range}}), or the template `name` alone when no node is to blame.
TemplateError EscapeTemplates(TemplateSet& set, std::string_view name);

// What an escaping error's text starts with, before its place.
inline constexpr std::string_view kEscapeErrorPrefix = "html/template:";

}  // namespace htmltemplate
