// The contexts of contextual auto-escaping: where in an HTML document a
// point of the template text lies (HTML text, inside a tag, inside an
// attribute value of some kind, inside a script or style element, inside a
// string or comment there, ...). The escape pass computes the context before
// every action and picks the escapers for it; transition.h moves a context
// over template text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "htmltemplate/language/template_error.h"

namespace htmltemplate {

// The parser state of an HTML document at one point.
enum class State : uint8_t {
  kText,         // HTML text between tags
  kTag,          // inside a tag, where an attribute name may start
  kAttrName,     // inside an attribute name
  kAfterName,    // after an attribute name, before any '='
  kBeforeValue,  // after '=', before the attribute value
  kHTMLCmt,      // inside an HTML comment <!-- ... -->
  kRCDATA,       // raw text of <textarea> or <title>
  kAttr,         // inside an ordinary attribute value
  kURL,          // inside a URL attribute value
  kSrcset,       // inside a srcset attribute value
  kJS,           // JavaScript outside strings, regexps and comments
  kJSDqStr,      // inside a "..." JS string
  kJSSqStr,      // inside a '...' JS string
  kJSBqStr,      // inside a `...` JS template literal
  kJSRegexp,     // inside a /.../ JS regular expression literal
  kJSBlockCmt,   // inside a /* ... */ JS comment
  kJSLineCmt,    // inside a // JS comment
  kCSS,          // CSS outside strings, URLs and comments
  kCSSDqStr,     // inside a "..." CSS string
  kCSSSqStr,     // inside a '...' CSS string
  kCSSDqURL,     // inside url("...") in CSS
  kCSSSqURL,     // inside url('...') in CSS
  kCSSURL,       // inside an unquoted url(...) in CSS
  kCSSBlockCmt,  // inside a /* ... */ CSS comment
  kCSSLineCmt,   // inside a // CSS comment
  kError,        // an escaping error was found; Context::err says which
  kDead,         // after {{break}} or {{continue}}: no output reaches here
};

// How the current attribute value ends.
enum class Delim : uint8_t { kNone, kDoubleQuote, kSingleQuote, kSpaceOrTagEnd };

// Where in a URL the current point lies.
enum class UrlPart : uint8_t {
  kNone,         // at the start: a scheme may still follow
  kPreQuery,     // in the scheme, authority or path
  kQueryOrFrag,  // in the query or fragment
  kUnknown,      // branches disagree: no action is allowed here
};

// Whether a '/' in JavaScript would start a regexp or a division.
enum class JsCtx : uint8_t { kRegexp, kDivOp, kUnknown };

// The kind of attribute whose value is being written.
enum class Attr : uint8_t { kNone, kScript, kScriptType, kStyle, kURL, kSrcset };

// The special element whose content is being written.
enum class Element : uint8_t { kNone, kScript, kStyle, kTextarea, kTitle };

// An escaping error: what went wrong and, when known, where.
struct EscapeErrorInfo {
  std::string description;
  // The node at fault, or no name when unknown.
  TemplatePosition where;
  // `where` names only a line, that of the last {{break}} or {{continue}}
  // the error reached: a later one moves it.
  bool line_only = false;
};

// One point's context. Small and copied freely.
struct Context {
  State state = State::kText;
  Delim delim = Delim::kNone;
  UrlPart url_part = UrlPart::kNone;
  JsCtx js_ctx = JsCtx::kRegexp;
  Attr attr = Attr::kNone;
  Element element = Element::kNone;
  // Set exactly when state is kError. Shared by every context the error
  // reaches; a {{break}} or {{continue}} reached in the error rewords it in
  // place (see the escaper's range joins), so every holder sees the change.
  std::shared_ptr<EscapeErrorInfo> err;
  // For kDead contexts left by {{break}}/{{continue}}: the node, opaque here.
  const void* node = nullptr;

  // Equality of everything but `node`; errors compare by identity.
  bool Eq(const Context& o) const {
    return state == o.state && delim == o.delim && url_part == o.url_part && js_ctx == o.js_ctx && attr == o.attr &&
           element == o.element && err == o.err;
  }

  // A context in the error state with the given description and place.
  static Context Error(std::string description, TemplatePosition where = {});

  // The context's fields as the error texts show them:
  // "{stateRCDATA delimNone urlPartNone jsCtxRegexp attrNone elementTitle <nil>}".
  std::string ToString() const;

  // The name under which `template_name` is escaped for this start context:
  // the name itself in HTML text, otherwise the name with the context's
  // non-default fields appended ("t$htmltemplate_stateAttr_delimDoubleQuote").
  std::string Mangle(std::string_view template_name) const;
};

// What separates a template's own name from the context suffix of a
// mangled name: the copy of "t" is named "t" + kMangleMark + "stateAttr...".
inline constexpr std::string_view kMangleMark = "$htmltemplate_";

// The names of the enumerators as error texts and mangled template names
// write them ("stateJS", ...).
std::string_view Name(State s);
std::string_view Name(Delim d);
std::string_view Name(UrlPart u);
std::string_view Name(JsCtx j);
std::string_view Name(Attr a);
std::string_view Name(Element e);

// The state an attribute value of the given kind starts in.
State AttrStartState(Attr a);

// True for the states inside a tag, before any attribute value content.
inline bool IsInTag(State s) {
  switch (s) {
    case State::kTag:
    case State::kAttrName:
    case State::kAfterName:
    case State::kBeforeValue:
    case State::kAttr:
      return true;
    default:
      return false;
  }
}

// True for the comment states (HTML, JS and CSS comments).
inline bool IsComment(State s) {
  switch (s) {
    case State::kHTMLCmt:
    case State::kJSBlockCmt:
    case State::kJSLineCmt:
    case State::kCSSBlockCmt:
    case State::kCSSLineCmt:
      return true;
    default:
      return false;
  }
}

// The context an action moves to when it stands where nothing has been
// written yet: in a tag it writes an attribute name, after '=' an unquoted
// value, after an attribute name another attribute name.
Context Nudge(Context c);

}  // namespace htmltemplate
