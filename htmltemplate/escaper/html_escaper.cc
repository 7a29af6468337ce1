/*
 * Writes text into HTML in the form its place needs: element text, RCDATA, quoted or unquoted
 * attribute values, or attribute names. The value escapers choose by ContentType between a full
 * table, a normalising table that lets '&' through, and a plain copy, then leave the writing to
 * ReplaceBytes or ReplaceNospace. Trusted HTML bound for an attribute first goes through StripTags
 * into a temporary, so the table pass sees only what is left.
 */
#include "htmltemplate/escaper/html_escaper.h"

#include "htmltemplate/escaper/attr.h"
#include "htmltemplate/escaper/escaper_table.h"
#include "htmltemplate/escaper/transition.h"
#include "platform/ascii.h"
#include "platform/utf8.h"

namespace htmltemplate {
namespace {

constexpr ByteTable kHTML = MakeByteTable({
    {0, "\xEF\xBF\xBD"},
    {'"', "&#34;"},
    {'&', "&amp;"},
    {'\'', "&#39;"},
    {'+', "&#43;"},
    {'<', "&lt;"},
    {'>', "&gt;"},
});
// For text already known to be HTML: references stay as they are.
constexpr ByteTable kHTMLNorm = MakeByteTable({
    {0, "\xEF\xBF\xBD"},
    {'"', "&#34;"},
    {'\'', "&#39;"},
    {'+', "&#43;"},
    {'<', "&lt;"},
    {'>', "&gt;"},
});
constexpr ByteTable kNospace = MakeByteTable({
    {0, "&#xfffd;"},
    {'\t', "&#9;"},
    {'\n', "&#10;"},
    {'\v', "&#11;"},
    {'\f', "&#12;"},
    {'\r', "&#13;"},
    {' ', "&#32;"},
    {'"', "&#34;"},
    {'&', "&amp;"},
    {'\'', "&#39;"},
    {'+', "&#43;"},
    {'<', "&lt;"},
    {'=', "&#61;"},
    {'>', "&gt;"},
    {'`', "&#96;"},
});
// kNospace without '&': with that entry, "b&amp;" coming out of StripTags would turn into
// "b&amp;amp;".
constexpr ByteTable kNospaceNorm = MakeByteTable({
    {0, "&#xfffd;"},
    {'\t', "&#9;"},
    {'\n', "&#10;"},
    {'\v', "&#11;"},
    {'\f', "&#12;"},
    {'\r', "&#13;"},
    {' ', "&#32;"},
    {'"', "&#34;"},
    {'\'', "&#39;"},
    {'+', "&#43;"},
    {'<', "&lt;"},
    {'=', "&#61;"},
    {'>', "&gt;"},
    {'`', "&#96;"},
});

// Unquoted values also escape the noncharacters that some browsers reject
// there, so non-ASCII input is decoded.
void ReplaceNospace(std::string_view s, const ByteTable& t, std::string* out) {
  size_t written = 0;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      std::string_view r = t.repl[c];
      if (!r.empty()) {
        out->append(s.data() + written, i - written);
        out->append(r);
        written = i + 1;
      }
      ++i;
      continue;
    }
    platform::DecodedRune r = platform::DecodeRune(s, i);
    // An invalid byte decodes to U+FFFD, so it falls in the second range and is written as
    // "&#xfffd;" rather than copied raw.
    if ((r.rune >= 0xFDD0 && r.rune <= 0xFDEF) || (r.rune >= 0xFFF0 && r.rune <= 0xFFFF)) {
      out->append(s.data() + written, i - written);
      out->append("&#x");
      char buf[8];
      int n = 0;
      // Digits come out lowest first and are written backwards: U+FDD0 gives 0, d, d, f, then
      // "fdd0". Runes here end at U+FFFF, so buf holds at most four.
      for (char32_t v = r.rune; v != 0; v >>= 4) buf[n++] = platform::kLowerHexDigits[v & 15];
      while (n > 0) out->push_back(buf[--n]);
      out->push_back(';');
      written = i + r.size;
    }
    i += r.size;
  }
  out->append(s.data() + written, s.size() - written);
}

bool IsPlainNameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

void EscapeHTML(std::string_view s, ContentType type, std::string* out) {
  if (type == ContentType::kHTML) {
    out->append(s);
    return;
  }
  ReplaceBytes(s, kHTML, out);
}

void EscapeRCDATA(std::string_view s, ContentType type, std::string* out) {
  ReplaceBytes(s, type == ContentType::kHTML ? kHTMLNorm : kHTML, out);
}

void EscapeAttr(std::string_view s, ContentType type, std::string* out) {
  if (type == ContentType::kHTML) {
    std::string text;
    StripTags(s, &text);
    ReplaceBytes(text, kHTMLNorm, out);
    return;
  }
  ReplaceBytes(s, kHTML, out);
}

void EscapeHTMLNospace(std::string_view s, ContentType type, std::string* out) {
  if (type == ContentType::kHTML) {
    std::string text;
    StripTags(s, &text);
    ReplaceNospace(text, kNospaceNorm, out);
    return;
  }
  ReplaceNospace(s, kNospace, out);
}

void FilterHTMLName(std::string_view s, ContentType type, std::string* out) {
  if (type == ContentType::kHTMLAttr) {
    out->append(s);
    return;
  }
  if (s.empty()) {
    out->append(kFilterFailsafe);
    return;
  }
  // Lowered before both checks: "OnClick" is looked up as "onclick", and IsPlainNameChar accepts
  // no capitals.
  std::string name = platform::AsciiLowered(s);
  // Names that carry URLs, scripts, styles or unsafe values could change
  // what the value means; only plain names of letters and digits pass.
  if (AttrTypeOf(name) != ContentType::kPlain) {
    out->append(kFilterFailsafe);
    return;
  }
  for (char c : name) {
    if (!IsPlainNameChar(c)) {
      out->append(kFilterFailsafe);
      return;
    }
  }
  out->append(name);
}

// Works in two modes. With no delimiter open, Transition advances the context and text is kept;
// inside an attribute value the loop jumps to the value's end, so the '>' in title="1>2" does not
// close the tag. Each Transition must consume input or change the context, or the loop would not
// end.
void StripTags(std::string_view s, std::string* out) {
  size_t start = out->size();
  Context c;
  size_t i = 0;
  bool all_text = true;
  while (i != s.size()) {
    if (c.delim == Delim::kNone) {
      State st = c.state;
      // Element content is skipped as raw text rather than parsed as JS/CSS.
      if (c.element != Element::kNone && !IsInTag(st)) st = State::kRCDATA;
      Context as = c;
      as.state = st;
      Step d = Transition(as, s.substr(i));
      size_t i1 = i + d.consumed;
      if (c.state == State::kText || c.state == State::kRCDATA) {
        // Keep the text up to the start of a tag or comment.
        size_t j = i1;
        // After a state change the consumed bytes can include the start of markup, so the text is
        // cut at the last '<' before i1. In "I <3 Ponies!" the state stays the same and the '<' is
        // kept.
        if (d.ctx.state != c.state) {
          for (size_t j1 = j; j1 > i; --j1) {
            if (s[j1 - 1] == '<') {
              j = j1 - 1;
              break;
            }
          }
        }
        out->append(s.substr(i, j - i));
      } else {
        all_text = false;
      }
      c = d.ctx;
      i = i1;
      continue;
    }
    std::string_view ends = c.delim == Delim::kDoubleQuote   ? std::string_view("\"")
                            : c.delim == Delim::kSingleQuote ? std::string_view("'")
                                                             : std::string_view(" \t\n\f\r>");
    size_t end = s.find_first_of(ends, i);
    if (end == std::string_view::npos) break;
    // A space or '>' ending an unquoted value is left for the next Transition, which needs the '>'
    // to close the tag.
    if (c.delim != Delim::kSpaceOrTagEnd) ++end;  // the closing quote
    // The fresh context drops the delimiter, but the element must carry over so that the content
    // after the tag is still treated as that element's.
    Context tag;
    tag.state = State::kTag;
    tag.element = c.element;
    c = tag;
    i = end;
  }
  if (all_text) {
    // Removes only what this call appended; text that out held before stays.
    out->resize(start);
    out->append(s);
  } else if (c.state == State::kText || c.state == State::kRCDATA) {
    out->append(s.substr(i));
  }
}

}  // namespace htmltemplate
