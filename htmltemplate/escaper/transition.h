// The context machine: how the context moves over template text. Each step
// reads a prefix of the text and gives the context after it; the escape pass
// calls ContextAfterText until a text node is used up.
#pragma once

#include <cstddef>
#include <string_view>

#include "htmltemplate/escaper/context.h"

namespace htmltemplate {

// The context after `consumed` bytes of the text.
struct Step {
  Context ctx;
  size_t consumed;
};

// One step over s in context c, for the content of the state only: it knows
// nothing of attribute value ends or special element ends (ContextAfterText
// adds those). A step consumes at least one byte unless it changes the state.
Step Transition(const Context& c, std::string_view s);

// One step over s in context c, honouring where attribute values end (their
// content is read with character references decoded), that a non-JS <script
// type> makes the element's content plain text, and the end tags of script,
// style, textarea and title elements.
Step ContextAfterText(const Context& c, std::string_view s);

// The JS context after the JavaScript text s, given the one before it:
// whether a following '/' would start a regexp or a division.
JsCtx NextJSCtx(std::string_view s, JsCtx preceding);

// The offset of the first end tag "</tag" (any letter case) in s that is
// followed by white space, '/' or '>', or npos.
size_t IndexTagEnd(std::string_view s, std::string_view tag);

// The element that the tag name `name` opens (any letter case).
Element ElementOfTagName(std::string_view name);

}  // namespace htmltemplate
