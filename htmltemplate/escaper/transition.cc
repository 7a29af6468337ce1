#include "htmltemplate/escaper/transition.h"

#include <algorithm>
#include <string>
#include <utility>

#include "htmltemplate/escaper/attr.h"
#include "htmltemplate/escaper/attr_unescape.h"
#include "htmltemplate/escaper/css_escaper.h"
#include "platform/ascii.h"
#include "platform/quote.h"
#include "platform/utf8.h"

namespace htmltemplate {
namespace {

constexpr size_t npos = std::string_view::npos;

// A set of bytes that ends a scan. find_first_of searches its set once per
// byte of the text; a table answers with one load.
class ByteSet {
 public:
  constexpr explicit ByteSet(std::string_view bytes) {
    for (char c : bytes) in_[static_cast<unsigned char>(c)] = true;
  }

  // The offset of the first byte of s at or after from that is in the set,
  // or npos.
  size_t FindIn(std::string_view s, size_t from = 0) const {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size();
    size_t i = from;
    // Four bytes a step: the bytes sought are rare in most text.
    while (i + 4 <= n && !(in_[p[i]] | in_[p[i + 1]] | in_[p[i + 2]] | in_[p[i + 3]])) i += 4;
    for (; i < n; ++i) {
      if (in_[p[i]]) return i;
    }
    return npos;
  }

 private:
  bool in_[256] = {};
};

constexpr ByteSet kURLQueryOrFragStart("#?");
constexpr ByteSet kJSSpecials("\"'`/");
// The escape character and the closing quote of a JS or CSS string.
constexpr ByteSet kDqStrSpecials("\\\"");
constexpr ByteSet kSqStrSpecials("\\'");
constexpr ByteSet kJSBqStrSpecials("\\`");
constexpr ByteSet kJSRegexpSpecials("\\/[]");
constexpr ByteSet kCSSLineEnds("\n\f\r");
constexpr ByteSet kCSSSpecials("(\"'/");
// An unquoted url( ends at white space or ')'.
constexpr ByteSet kCSSURLSpecials("\\\t\n\f\r )");
constexpr ByteSet kUnquotedValueEnds(" \t\n\f\r>");
// Browsers disagree on where unquoted values holding these end.
constexpr ByteSet kUnquotedValueAmbiguous("\"'<=`");

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiAlnum(char c) { return IsAsciiAlpha(c) || (c >= '0' && c <= '9'); }
bool IsHTMLSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

size_t EatWhiteSpace(std::string_view s, size_t i) {
  while (i < s.size() && IsHTMLSpace(s[i])) ++i;
  // Equals s.size() when just white space is left; callers then keep their state, as the next
  // piece of text may go on from there.
  return i;
}

// Scans an attribute name from i; npos (with *bad set) when a character
// that cannot be in one appears first.
size_t EatAttrName(std::string_view s, size_t i, char* bad) {
  for (size_t j = i; j < s.size(); ++j) {
    switch (s[j]) {
      case ' ':
      case '\t':
      case '\n':
      case '\f':
      case '\r':
      case '=':
      case '>':
        return j;
      case '\'':
      case '"':
      case '<':
        *bad = s[j];
        return npos;
      default:
        break;
    }
  }
  return s.size();
}

// A text double-quoted with backslash escapes (%q), cut to its first
// `limit` runes, for error descriptions.
std::string Quote(std::string_view s, size_t limit = std::string_view::npos) {
  size_t n = 0;
  for (size_t runes = 0; n < s.size() && runes < limit; ++runes) n += platform::DecodeRune(s, n).size;
  return platform::Quote(s.substr(0, n));
}

Context BadHTML(std::string description) { return Context::Error(std::move(description)); }

// Scans a tag name from i (an ASCII letter, then letters, digits, and single
// ':' or '-' between them) and returns its end; i when none starts there.
size_t EatTagName(std::string_view s, size_t i, Element* e) {
  *e = Element::kNone;
  if (i >= s.size() || !IsAsciiAlpha(s[i])) return i;
  size_t j = i + 1;
  while (j < s.size()) {
    char x = s[j];
    if (IsAsciiAlnum(x)) {
      ++j;
    } else if ((x == ':' || x == '-') && j + 1 < s.size() && IsAsciiAlnum(s[j + 1])) {
      // Takes the separator together with the character after it, so a name cannot end in one:
      // "x-y" ends at 3, but "x-" ends at 1.
      j += 2;
    } else {
      break;
    }
  }
  *e = ElementOfTagName(s.substr(i, j - i));
  return j;
}

State ElementContentState(Element e) {
  switch (e) {
    case Element::kScript:
      return State::kJS;
    case Element::kStyle:
      return State::kCSS;
    case Element::kTextarea:
    case Element::kTitle:
      return State::kRCDATA;
    case Element::kNone:
      break;
  }
  return State::kText;
}

std::string_view EndTagName(Element e) {
  switch (e) {
    case Element::kScript:
      return "script";
    case Element::kStyle:
      return "style";
    case Element::kTextarea:
      return "textarea";
    case Element::kTitle:
      return "title";
    case Element::kNone:
      break;
  }
  return "";
}

// kText: HTML text between tags. Consumes up to and including the first
// "<!--" (giving kHTMLCmt) or the name of the first start or end tag (giving
// kTag, with the element a start tag opens); a '<' not followed by a tag
// name is text. Without either, consumes all of s and keeps c.
Step TText(const Context& c, std::string_view s) {
  size_t k = 0;
  for (;;) {
    size_t i = s.find('<', k);
    // A '<' as the very last character opens nothing that can be named yet, so it counts as text;
    // the same goes for "</" below.
    if (i == npos || i + 1 == s.size()) return {c, s.size()};
    if (s.substr(i, 4) == "<!--") {
      Context cmt;
      cmt.state = State::kHTMLCmt;
      return {cmt, i + 4};
    }
    ++i;
    bool end = false;
    if (s[i] == '/') {
      if (i + 1 == s.size()) return {c, s.size()};
      end = true;
      ++i;
    }
    Element e;
    size_t j = EatTagName(s, i, &e);
    if (j != i) {
      Context tag;
      tag.state = State::kTag;
      // An end tag gets kNone, so the '>' of "</title>" leads to plain text and not back into
      // title content.
      tag.element = end ? Element::kNone : e;
      return {tag, j};
    }
    // No tag name followed the '<', so the search goes on behind it. In "1 < 2" the '<' is at 2
    // and k becomes 3.
    k = j;
  }
}

// kTag: inside a tag, before an attribute name or the closing '>'.
// Consumes white space and then either '>' (giving the content state of
// c.element) or one attribute name (giving kAfterName, or kAttrName when the
// name reaches the end of s, with the attribute's kind). A byte that cannot
// start or continue a name gives an error context and consumes all of s.
Step TTag(const Context& c, std::string_view s) {
  size_t i = EatWhiteSpace(s, 0);
  if (i == s.size()) return {c, s.size()};
  if (s[i] == '>') {
    Context content;
    content.state = ElementContentState(c.element);
    content.element = c.element;
    return {content, i + 1};
  }
  char bad = 0;
  size_t j = EatAttrName(s, i, &bad);
  if (j == npos) {
    return {BadHTML(Quote(std::string_view(&bad, 1)) + " in attribute name: " + Quote(s, 32)), s.size()};
  }
  if (i == j) {
    return {BadHTML("expected space, attr name, or end of tag, but got " + Quote(s.substr(i))), s.size()};
  }
  // The name in lower case; most are already.
  std::string_view name = s.substr(i, j - i);
  std::string lowered;
  if (std::any_of(name.begin(), name.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; })) {
    lowered = platform::AsciiLowered(name);
    name = lowered;
  }
  Context next;
  next.element = c.element;
  if (c.element == Element::kScript && name == "type") {
    next.attr = Attr::kScriptType;
  } else {
    switch (AttrTypeOf(name)) {
      case ContentType::kURL:
        next.attr = Attr::kURL;
        break;
      case ContentType::kCSS:
        next.attr = Attr::kStyle;
        break;
      case ContentType::kJS:
        next.attr = Attr::kScript;
        break;
      case ContentType::kSrcset:
        next.attr = Attr::kSrcset;
        break;
      default:
        break;
    }
  }
  next.state = j == s.size() ? State::kAttrName : State::kAfterName;
  return {next, j};
}

// kAttrName: in an attribute name that an earlier text left unfinished.
// Consumes the rest of the name; gives kAfterName when the name ends inside
// s, else keeps c. A byte no name may hold gives an error context.
Step TAttrName(Context c, std::string_view s) {
  char bad = 0;
  size_t i = EatAttrName(s, 0, &bad);
  if (i == npos) {
    return {BadHTML(Quote(std::string_view(&bad, 1)) + " in attribute name: " + Quote(s, 32)), s.size()};
  }
  if (i != s.size()) c.state = State::kAfterName;
  return {std::move(c), i};
}

// kAfterName: after an attribute name. Consumes white space and an '='
// (giving kBeforeValue); any other byte is left unconsumed and gives kTag,
// the attribute having no value.
Step TAfterName(Context c, std::string_view s) {
  size_t i = EatWhiteSpace(s, 0);
  if (i == s.size()) return {std::move(c), s.size()};
  if (s[i] != '=') {
    // The attribute had no value: the tag goes on.
    c.state = State::kTag;
    return {std::move(c), i};
  }
  c.state = State::kBeforeValue;
  return {std::move(c), i + 1};
}

// kBeforeValue: after "name=". Consumes white space and an opening quote
// if there is one; gives the start state of the attribute's kind with the
// value's delimiter (quote, or space and tag end).
Step TBeforeValue(Context c, std::string_view s) {
  size_t i = EatWhiteSpace(s, 0);
  if (i == s.size()) return {std::move(c), s.size()};
  Delim delim = Delim::kSpaceOrTagEnd;
  if (s[i] == '\'') {
    delim = Delim::kSingleQuote;
    ++i;
  } else if (s[i] == '"') {
    delim = Delim::kDoubleQuote;
    ++i;
  }
  c.state = AttrStartState(c.attr);
  c.delim = delim;
  return {std::move(c), i};
}

// kHTMLCmt: inside "<!-- ... -->". Consumes through the first "-->",
// giving kText; without one, consumes all of s and keeps c.
Step THTMLCmt(const Context& c, std::string_view s) {
  size_t i = s.find("-->");
  if (i == npos) return {c, s.size()};
  return {Context(), i + 3};
}

// The content of a special element (RCDATA of textarea and title, and
// script and style through ContextAfterText). Consumes the text before the
// element's end tag "</name" and gives kText there, leaving the end tag in s;
// without one, consumes all of s and keeps c.
Step TSpecialTagEnd(const Context& c, std::string_view s) {
  // EndTagName is empty for kNone, and an empty name would match text such as "</>", so this case
  // must not reach IndexTagEnd.
  if (c.element != Element::kNone) {
    size_t i = IndexTagEnd(s, EndTagName(c.element));
    if (i != npos) return {Context(), i};
  }
  return {c, s.size()};
}

// kURL and kSrcset: an attribute value or CSS url() holding a URL.
// Consumes all of s; the URL part becomes kQueryOrFrag once a '?' or '#'
// has been seen, and kPreQuery once anything but white space has.
Step TURL(Context c, std::string_view s) {
  if (kURLQueryOrFragStart.FindIn(s) != npos) {
    c.url_part = UrlPart::kQueryOrFrag;
  } else if (EatWhiteSpace(s, 0) != s.size() && c.url_part == UrlPart::kNone) {
    c.url_part = UrlPart::kPreQuery;
  }
  return {std::move(c), s.size()};
}

// kJS: JavaScript code. Consumes up to and including the first quote,
// backtick or '/' (two bytes for "//" and "/*"), giving the string, template
// literal, regexp or comment state it opens, and follows whether a '/'
// would now start a regexp or a division. A '/' whose meaning cannot be told
// gives an error context. Without any, consumes all of s.
Step TJS(Context c, std::string_view s) {
  size_t i = kJSSpecials.FindIn(s);
  if (i == npos) {
    c.js_ctx = NextJSCtx(s, c.js_ctx);
    return {std::move(c), s.size()};
  }
  c.js_ctx = NextJSCtx(s.substr(0, i), c.js_ctx);
  switch (s[i]) {
    case '"':
      c.state = State::kJSDqStr;
      c.js_ctx = JsCtx::kRegexp;
      break;
    case '\'':
      c.state = State::kJSSqStr;
      c.js_ctx = JsCtx::kRegexp;
      break;
    case '`':
      c.state = State::kJSBqStr;
      c.js_ctx = JsCtx::kRegexp;
      break;
    case '/':
      if (i + 1 < s.size() && s[i + 1] == '/') {
        c.state = State::kJSLineCmt;
        ++i;
      } else if (i + 1 < s.size() && s[i + 1] == '*') {
        c.state = State::kJSBlockCmt;
        ++i;
      } else if (c.js_ctx == JsCtx::kRegexp) {
        c.state = State::kJSRegexp;
      } else if (c.js_ctx == JsCtx::kDivOp) {
        c.js_ctx = JsCtx::kRegexp;
      } else {
        return {BadHTML("'/' could start a division or regexp: " + Quote(s.substr(i), 32)), s.size()};
      }
      break;
  }
  return {std::move(c), i + 1};
}

// kJSDqStr, kJSSqStr, kJSBqStr and kJSRegexp: inside a JS string, template
// literal or regexp. Consumes through the closing delimiter (skipping
// backslash escapes and, in a regexp, '[...]' charsets), giving kJS after a
// value (a '/' then divides). An escape or charset left open at the end of s
// gives an error context; otherwise all of s is consumed and c kept.
Step TJSDelimited(Context c, std::string_view s) {
  const ByteSet* specials;
  switch (c.state) {
    case State::kJSSqStr:
      specials = &kSqStrSpecials;
      break;
    case State::kJSBqStr:
      specials = &kJSBqStrSpecials;
      break;
    case State::kJSRegexp:
      specials = &kJSRegexpSpecials;
      break;
    default:
      specials = &kDqStrSpecials;
      break;
  }
  size_t k = 0;
  bool in_charset = false;
  for (;;) {
    size_t i = specials->FindIn(s, k);
    if (i == npos) break;
    switch (s[i]) {
      case '\\':
        ++i;
        if (i == s.size()) {
          return {BadHTML("unfinished escape sequence in JS string: " + Quote(s)), s.size()};
        }
        break;
      case '[':
        in_charset = true;
        break;
      case ']':
        in_charset = false;
        break;
      default:
        // The closing delimiter, unless inside a regexp charset.
        if (!in_charset) {
          c.state = State::kJS;
          c.js_ctx = JsCtx::kDivOp;
          return {std::move(c), i + 1};
        }
        break;
    }
    k = i + 1;
  }
  if (in_charset) {
    // A charset left open would make the next '/' part of it.
    return {BadHTML("unfinished JS regexp charset: " + Quote(s)), s.size()};
  }
  return {std::move(c), s.size()};
}

// kJSBlockCmt and kCSSBlockCmt: inside "/* ... */". Consumes through the
// first "*/", giving kJS or kCSS; without one, all of s and keeps c.
Step TBlockCmt(Context c, std::string_view s) {
  size_t i = s.find("*/");
  if (i == npos) return {std::move(c), s.size()};
  c.state = c.state == State::kJSBlockCmt ? State::kJS : State::kCSS;
  return {std::move(c), i + 2};
}

// kJSLineCmt and kCSSLineCmt: inside a "//" comment. Consumes up to, not
// including, the line terminator (for JS also U+2028 and U+2029), giving kJS
// or kCSS; without one, consumes all of s and keeps c.
Step TLineCmt(Context c, std::string_view s) {
  size_t i;
  State end_state;
  if (c.state == State::kJSLineCmt) {
    // \n, \r, U+2028 and U+2029 end a JS line comment.
    i = npos;
    for (size_t j = 0; j < s.size(); ++j) {
      if (s[j] == '\n' || s[j] == '\r' ||
          (s[j] == '\xE2' && s.substr(j + 1, 1) == "\x80" &&
           (s.substr(j + 2, 1) == "\xA8" || s.substr(j + 2, 1) == "\xA9"))) {
        i = j;
        break;
      }
    }
    end_state = State::kJS;
  } else {
    i = kCSSLineEnds.FindIn(s);
    end_state = State::kCSS;
  }
  if (i == npos) return {std::move(c), s.size()};
  // The line terminator is not part of the comment.
  c.state = end_state;
  return {std::move(c), i};
}

std::string_view TrimRightCSSSpace(std::string_view s) {
  while (!s.empty() && IsHTMLSpace(s.back())) s.remove_suffix(1);
  return s;
}

// True when b ends with the CSS keyword kw (ASCII, lower case), not as the
// tail of a longer name.
bool EndsWithCSSKeyword(std::string_view b, std::string_view kw) {
  if (b.size() < kw.size()) return false;
  size_t i = b.size() - kw.size();
  if (i != 0) {
    platform::DecodedRune r = platform::DecodeLastRune(b.substr(0, i));
    if (IsCSSNmchar(r.rune)) return false;
  }
  return platform::EqualFoldAscii(b.substr(i), kw);
}

// kCSS: a style sheet or style attribute. Consumes up to and including
// the first byte that opens a string (giving kCSSDqStr or kCSSSqStr), a
// comment (two bytes, giving kCSSLineCmt or kCSSBlockCmt) or "url(" (with
// the white space and quote after it, giving kCSSDqURL, kCSSSqURL or
// kCSSURL). Without any, consumes all of s and keeps c.
Step TCSS(Context c, std::string_view s) {
  size_t k = 0;
  for (;;) {
    size_t i = kCSSSpecials.FindIn(s, k);
    if (i == npos) return {std::move(c), s.size()};
    switch (s[i]) {
      case '(': {
        std::string_view p = TrimRightCSSSpace(s.substr(0, i));
        if (EndsWithCSSKeyword(p, "url")) {
          size_t j = i + 1;
          while (j < s.size() && IsHTMLSpace(s[j])) ++j;
          if (j != s.size() && s[j] == '"') {
            c.state = State::kCSSDqURL;
            return {std::move(c), j + 1};
          }
          if (j != s.size() && s[j] == '\'') {
            c.state = State::kCSSSqURL;
            return {std::move(c), j + 1};
          }
          c.state = State::kCSSURL;
          return {std::move(c), j};
        }
        break;
      }
      case '/':
        if (i + 1 < s.size()) {
          if (s[i + 1] == '/') {
            c.state = State::kCSSLineCmt;
            return {std::move(c), i + 2};
          }
          if (s[i + 1] == '*') {
            c.state = State::kCSSBlockCmt;
            return {std::move(c), i + 2};
          }
        }
        break;
      case '"':
        c.state = State::kCSSDqStr;
        return {std::move(c), i + 1};
      case '\'':
        c.state = State::kCSSSqStr;
        return {std::move(c), i + 1};
    }
    k = i + 1;
  }
}

// Follows the URL part over CSS text, read with its escapes decoded.
Context CSSURLPart(const Context& c, std::string_view raw) {
  std::string decoded;
  DecodeCSS(raw, &decoded);
  // Just the context is taken: the byte count refers to the decoded text and would not fit the raw
  // one.
  return TURL(c, decoded).ctx;
}

// kCSSDqStr, kCSSSqStr and the three url() states: inside a CSS string or
// URL. Consumes through the closing quote (or, unquoted, the white space or
// ')' that ends the URL), giving kCSS; the URL part follows the text read,
// with its CSS escapes decoded. A backslash at the end of s gives an error
// context; otherwise all of s is consumed.
Step TCSSStr(Context c, std::string_view s) {
  const ByteSet* end_and_esc;
  switch (c.state) {
    case State::kCSSDqStr:
    case State::kCSSDqURL:
      end_and_esc = &kDqStrSpecials;
      break;
    case State::kCSSSqStr:
    case State::kCSSSqURL:
      end_and_esc = &kSqStrSpecials;
      break;
    default:
      end_and_esc = &kCSSURLSpecials;
      break;
  }
  size_t k = 0;
  for (;;) {
    size_t i = end_and_esc->FindIn(s, k);
    if (i == npos) {
      return {CSSURLPart(c, s.substr(k)), s.size()};
    }
    if (s[i] == '\\') {
      ++i;
      if (i == s.size()) {
        return {BadHTML("unfinished escape sequence in CSS string: " + Quote(s)), s.size()};
      }
    } else {
      // The string or URL ends. The URL part is kept: one that an action or
      // the end of a text node set inside it applies to later CSS strings
      // of the same element or attribute.
      c.state = State::kCSS;
      return {std::move(c), i + 1};
    }
    c = CSSURLPart(c, s.substr(0, i + 1));
    k = i + 1;
  }
}

}  // namespace

Element ElementOfTagName(std::string_view name) {
  if (platform::EqualFoldAscii(name, "script")) return Element::kScript;
  if (platform::EqualFoldAscii(name, "style")) return Element::kStyle;
  if (platform::EqualFoldAscii(name, "textarea")) return Element::kTextarea;
  if (platform::EqualFoldAscii(name, "title")) return Element::kTitle;
  return Element::kNone;
}

size_t IndexTagEnd(std::string_view s, std::string_view tag) {
  size_t from = 0;
  for (;;) {
    size_t i = s.find("</", from);
    if (i == npos) return npos;
    size_t after = i + 2;
    if (s.size() - after >= tag.size() && platform::EqualFoldAscii(s.substr(after, tag.size()), tag)) {
      size_t next = after + tag.size();
      if (next < s.size() && (IsHTMLSpace(s[next]) || s[next] == '/' || s[next] == '>')) return i;
    }
    from = after;
  }
}

JsCtx NextJSCtx(std::string_view s, JsCtx preceding) {
  // Trailing white space (including U+2028 and U+2029) says nothing.
  for (;;) {
    if (!s.empty() &&
        (s.back() == '\t' || s.back() == '\n' || s.back() == '\f' || s.back() == '\r' || s.back() == ' ')) {
      s.remove_suffix(1);
    } else if (s.size() >= 3 && s.substr(s.size() - 3, 2) == "\xE2\x80" && (s.back() == '\xA8' || s.back() == '\xA9')) {
      s.remove_suffix(3);
    } else {
      break;
    }
  }
  if (s.empty()) return preceding;
  size_t n = s.size();
  char c = s[n - 1];
  switch (c) {
    case '+':
    case '-': {
      // "x+ /" divides nothing: a lone + or - is an operator before an
      // operand, while ++ and -- end one; count the run.
      size_t start = n - 1;
      while (start > 0 && s[start - 1] == c) --start;
      return ((n - start) & 1) == 1 ? JsCtx::kRegexp : JsCtx::kDivOp;
    }
    case '.':
      // "42." is a number.
      if (n != 1 && s[n - 2] >= '0' && s[n - 2] <= '9') return JsCtx::kDivOp;
      return JsCtx::kRegexp;
    case ',':
    case '<':
    case '>':
    case '=':
    case '*':
    case '%':
    case '&':
    case '|':
    case '^':
    case '?':
    case '!':
    case '~':
    case '(':
    case '[':
    case ':':
    case ';':
    case '{':
    case '}':
      return JsCtx::kRegexp;
    default: {
      size_t j = n;
      while (j > 0) {
        char x = s[j - 1];
        if (!(x == '$' || x == '_' || IsAsciiAlnum(x))) break;
        --j;
      }
      static constexpr std::string_view kKeywords[] = {
          "break", "case",       "continue", "delete", "do",  "else",   "finally",
          "in",    "instanceof", "return",   "throw",  "try", "typeof", "void",
      };
      std::string_view word = s.substr(j);
      for (std::string_view kw : kKeywords) {
        if (word == kw) return JsCtx::kRegexp;
      }
      return JsCtx::kDivOp;
    }
  }
}

Step Transition(const Context& c, std::string_view s) {
  switch (c.state) {
    case State::kText:
      return TText(c, s);
    case State::kTag:
      return TTag(c, s);
    case State::kAttrName:
      return TAttrName(c, s);
    case State::kAfterName:
      return TAfterName(c, s);
    case State::kBeforeValue:
      return TBeforeValue(c, s);
    case State::kHTMLCmt:
      return THTMLCmt(c, s);
    case State::kRCDATA:
      return TSpecialTagEnd(c, s);
    case State::kAttr:
      return {c, s.size()};
    case State::kURL:
    case State::kSrcset:
      return TURL(c, s);
    case State::kJS:
      return TJS(c, s);
    case State::kJSDqStr:
    case State::kJSSqStr:
    case State::kJSBqStr:
    case State::kJSRegexp:
      return TJSDelimited(c, s);
    case State::kJSBlockCmt:
    case State::kCSSBlockCmt:
      return TBlockCmt(c, s);
    case State::kJSLineCmt:
    case State::kCSSLineCmt:
      return TLineCmt(c, s);
    case State::kCSS:
      return TCSS(c, s);
    case State::kCSSDqStr:
    case State::kCSSSqStr:
    case State::kCSSDqURL:
    case State::kCSSSqURL:
    case State::kCSSURL:
      return TCSSStr(c, s);
    case State::kError:
    case State::kDead:
      break;
  }
  return {c, s.size()};
}

Step ContextAfterText(const Context& c, std::string_view s) {
  if (c.delim == Delim::kNone) {
    if (c.element == Element::kNone) return Transition(c, s);
    size_t end = IndexTagEnd(s, EndTagName(c.element));
    // An end tag right here: its content is over.
    if (end == 0) return {Context(), 0};
    // Otherwise read only up to any end tag.
    return Transition(c, end == npos ? s : s.substr(0, end));
  }

  // Inside an attribute value: find where it ends.
  size_t i = c.delim == Delim::kDoubleQuote   ? s.find('"')
             : c.delim == Delim::kSingleQuote ? s.find('\'')
                                              : kUnquotedValueEnds.FindIn(s);
  if (i == npos) i = s.size();
  if (c.delim == Delim::kSpaceOrTagEnd) {
    size_t j = kUnquotedValueAmbiguous.FindIn(s.substr(0, i));
    if (j != npos) {
      return {BadHTML(Quote(s.substr(j, 1)) + " in unquoted attr: " + Quote(s.substr(0, i))), s.size()};
    }
  }
  if (i == s.size()) {
    // The value goes on: read its content as the browser will, with the
    // character references decoded.
    Context cur = c;
    std::string decoded;
    std::string_view u = s;
    if (s.find('&') != npos) {
      UnescapeHTML(s, &decoded);
      u = decoded;
    }
    while (!u.empty()) {
      Step st = Transition(cur, u);
      cur = st.ctx;
      u.remove_prefix(st.consumed);
    }
    return {cur, s.size()};
  }

  Context tag;
  tag.state = State::kTag;
  tag.element = c.element;
  // A <script type> that names no JS type makes the content plain text.
  if (c.state == State::kAttr && c.element == Element::kScript && c.attr == Attr::kScriptType &&
      !IsJSType(s.substr(0, i))) {
    tag.element = Element::kNone;
  }
  // Consume the closing quote.
  if (c.delim != Delim::kSpaceOrTagEnd) ++i;
  return {tag, i};
}

}  // namespace htmltemplate
