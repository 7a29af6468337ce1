/*
 * Implements the operations on the escaper's context: printing it, deriving template names from
 * it, building an error context and moving it on before a value is inserted. The Name overloads
 * give the enumerators their texts, which ToString and Mangle join in the same field order. Nudge
 * relies on AttrStartState to turn the kind of a pending attribute into the state its value starts
 * in.
 */
#include "htmltemplate/escaper/context.h"

namespace htmltemplate {

// Mangle builds template names from these texts, so they must stay distinct: two states sharing a
// text would give the same mangled name for different contexts.
std::string_view Name(State s) {
  switch (s) {
    case State::kText:
      return "stateText";
    case State::kTag:
      return "stateTag";
    case State::kAttrName:
      return "stateAttrName";
    case State::kAfterName:
      return "stateAfterName";
    case State::kBeforeValue:
      return "stateBeforeValue";
    case State::kHTMLCmt:
      return "stateHTMLCmt";
    case State::kRCDATA:
      return "stateRCDATA";
    case State::kAttr:
      return "stateAttr";
    case State::kURL:
      return "stateURL";
    case State::kSrcset:
      return "stateSrcset";
    case State::kJS:
      return "stateJS";
    case State::kJSDqStr:
      return "stateJSDqStr";
    case State::kJSSqStr:
      return "stateJSSqStr";
    case State::kJSBqStr:
      return "stateJSBqStr";
    case State::kJSRegexp:
      return "stateJSRegexp";
    case State::kJSBlockCmt:
      return "stateJSBlockCmt";
    case State::kJSLineCmt:
      return "stateJSLineCmt";
    case State::kCSS:
      return "stateCSS";
    case State::kCSSDqStr:
      return "stateCSSDqStr";
    case State::kCSSSqStr:
      return "stateCSSSqStr";
    case State::kCSSDqURL:
      return "stateCSSDqURL";
    case State::kCSSSqURL:
      return "stateCSSSqURL";
    case State::kCSSURL:
      return "stateCSSURL";
    case State::kCSSBlockCmt:
      return "stateCSSBlockCmt";
    case State::kCSSLineCmt:
      return "stateCSSLineCmt";
    case State::kError:
      return "stateError";
    case State::kDead:
      return "stateDead";
  }
  // Reached only by a value that has no case above.
  return "state?";
}

// The prefix tells the field apart. Mangle leaves out fields at their zero value, so position says
// nothing there, and a bare "None" or "Unknown" could belong to several enums.
std::string_view Name(Delim d) {
  switch (d) {
    case Delim::kNone:
      return "delimNone";
    case Delim::kDoubleQuote:
      return "delimDoubleQuote";
    case Delim::kSingleQuote:
      return "delimSingleQuote";
    case Delim::kSpaceOrTagEnd:
      return "delimSpaceOrTagEnd";
  }
  return "delim?";
}

std::string_view Name(UrlPart u) {
  switch (u) {
    case UrlPart::kNone:
      return "urlPartNone";
    case UrlPart::kPreQuery:
      return "urlPartPreQuery";
    case UrlPart::kQueryOrFrag:
      return "urlPartQueryOrFrag";
    case UrlPart::kUnknown:
      return "urlPartUnknown";
  }
  return "urlPart?";
}

// Unlike the enums with a kNone, this one has kRegexp as its zero value, which is the one Mangle
// leaves out.
std::string_view Name(JsCtx j) {
  switch (j) {
    case JsCtx::kRegexp:
      return "jsCtxRegexp";
    case JsCtx::kDivOp:
      return "jsCtxDivOp";
    case JsCtx::kUnknown:
      return "jsCtxUnknown";
  }
  return "jsCtx?";
}

std::string_view Name(Attr a) {
  switch (a) {
    case Attr::kNone:
      return "attrNone";
    case Attr::kScript:
      return "attrScript";
    case Attr::kScriptType:
      return "attrScriptType";
    case Attr::kStyle:
      return "attrStyle";
    case Attr::kURL:
      return "attrURL";
    case Attr::kSrcset:
      return "attrSrcset";
  }
  return "attr?";
}

std::string_view Name(Element e) {
  switch (e) {
    case Element::kNone:
      return "elementNone";
    case Element::kScript:
      return "elementScript";
    case Element::kStyle:
      return "elementStyle";
    case Element::kTextarea:
      return "elementTextarea";
    case Element::kTitle:
      return "elementTitle";
  }
  return "element?";
}

// Sets only the state and the error; the other fields keep their defaults. The details sit behind
// a shared pointer, so copies of the context refer to one description and position.
Context Context::Error(std::string description, TemplatePosition where) {
  Context c;
  c.state = State::kError;
  c.err = std::make_shared<EscapeErrorInfo>(EscapeErrorInfo{std::move(description), std::move(where)});
  return c;
}

// Writes each field at a fixed place, zero values included, so two printed contexts can be
// compared word by word. Mangle, in contrast, shortens.
std::string Context::ToString() const {
  std::string s = "{";
  s += Name(state);
  s += ' ';
  s += Name(delim);
  s += ' ';
  s += Name(url_part);
  s += ' ';
  s += Name(js_ctx);
  s += ' ';
  s += Name(attr);
  s += ' ';
  s += Name(element);
  s += ' ';
  // The pointer is null in a context without an error. The position is not printed.
  s += err ? err->description : "<nil>";
  s += '}';
  return s;
}

// For the name "t" in state kURL with delimiter kDoubleQuote and part kPreQuery, the result is
// "t", the mark, then "stateURL_delimDoubleQuote_urlPartPreQuery". The error is not part of it, so
// contexts that differ only there share a name.
std::string Context::Mangle(std::string_view template_name) const {
  std::string s(template_name);
  // In plain text the template keeps its own name, whatever the other fields hold.
  if (state == State::kText) return s;
  s += kMangleMark;
  s += Name(state);
  // Only fields that differ from their zero value are named.
  if (delim != Delim::kNone) (s += '_') += Name(delim);
  // The parentheses make both appends act on s, one after the other.
  if (url_part != UrlPart::kNone) (s += '_') += Name(url_part);
  if (js_ctx != JsCtx::kRegexp) (s += '_') += Name(js_ctx);
  if (attr != Attr::kNone) (s += '_') += Name(attr);
  if (element != Element::kNone) (s += '_') += Name(element);
  return s;
}

// The state an attribute value of each kind starts in.
State AttrStartState(Attr a) {
  switch (a) {
    case Attr::kScript:
      return State::kJS;
    case Attr::kStyle:
      return State::kCSS;
    case Attr::kURL:
      return State::kURL;
    case Attr::kSrcset:
      return State::kSrcset;
    // A script element's type attribute is read as an ordinary value; its kind has no state of its
    // own.
    case Attr::kNone:
    case Attr::kScriptType:
      break;
  }
  return State::kAttr;
}

// Takes the step that an inserted value implies without any template text being read. It works on
// a copy, so the caller's context stays as it was.
Context Nudge(Context c) {
  switch (c.state) {
    case State::kTag:
      c.state = State::kAttrName;
      break;
    // A value placed right after the equals sign has no quote around it, so it ends at a space or
    // at the end of the tag. With attr kURL the result is state kURL, delimiter kSpaceOrTagEnd and
    // attr kNone.
    case State::kBeforeValue:
      // Must come before attr is cleared below, or each value would start in kAttr.
      c.state = AttrStartState(c.attr);
      c.delim = Delim::kSpaceOrTagEnd;
      c.attr = Attr::kNone;
      break;
    // With no equals sign, the earlier attribute is over and a new name begins; the old
    // attribute's kind must not carry over to it.
    case State::kAfterName:
      c.state = State::kAttrName;
      c.attr = Attr::kNone;
      break;
    // Other states, kError among them, come back unchanged.
    default:
      break;
  }
  return c;
}

}  // namespace htmltemplate
