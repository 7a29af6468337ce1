#include "htmltemplate/escaper/js_escaper.h"

#include <vector>

#include "htmltemplate/escaper/escaper_table.h"
#include "platform/fmt.h"
#include "platform/json_writer.h"
#include "platform/time_value.h"

namespace htmltemplate {
namespace {

// Control characters as JS escapes; \t, \n, \f and \r in their short form.
// clang-format off
#define TC_LOW_CONTROLS                                                                                             \
  {0x00, "\\u0000"}, {0x01, "\\u0001"}, {0x02, "\\u0002"}, {0x03, "\\u0003"}, {0x04, "\\u0004"}, {0x05, "\\u0005"}, \
  {0x06, "\\u0006"}, {0x07, "\\u0007"}, {0x08, "\\u0008"}, {'\t', "\\t"},     {'\n', "\\n"},     {0x0B, "\\u000b"}, \
  {'\f', "\\f"},     {'\r', "\\r"},     {0x0E, "\\u000e"}, {0x0F, "\\u000f"}, {0x10, "\\u0010"}, {0x11, "\\u0011"}, \
  {0x12, "\\u0012"}, {0x13, "\\u0013"}, {0x14, "\\u0014"}, {0x15, "\\u0015"}, {0x16, "\\u0016"}, {0x17, "\\u0017"}, \
  {0x18, "\\u0018"}, {0x19, "\\u0019"}, {0x1A, "\\u001a"}, {0x1B, "\\u001b"}, {0x1C, "\\u001c"}, {0x1D, "\\u001d"}, \
  {0x1E, "\\u001e"}, {0x1F, "\\u001f"}
// clang-format on

constexpr ByteTable kJSStr = MakeByteTable({
    TC_LOW_CONTROLS,
    {'"', "\\u0022"},
    {'&', "\\u0026"},
    {'\'', "\\u0027"},
    {'+', "\\u002b"},
    {'/', "\\/"},
    {'<', "\\u003c"},
    {'>', "\\u003e"},
    {'\\', "\\\\"},
    {'`', "\\u0060"},
});
// Trusted string content: its backslashes already start escapes.
constexpr ByteTable kJSStrNorm = MakeByteTable({
    TC_LOW_CONTROLS,
    {'"', "\\u0022"},
    {'&', "\\u0026"},
    {'\'', "\\u0027"},
    {'+', "\\u002b"},
    {'/', "\\/"},
    {'<', "\\u003c"},
    {'>', "\\u003e"},
    {'`', "\\u0060"},
});
constexpr ByteTable kJSRegexp = MakeByteTable({
    TC_LOW_CONTROLS,  {'"', "\\u0022"}, {'$', "\\$"},     {'&', "\\u0026"}, {'\'', "\\u0027"}, {'(', "\\("},
    {')', "\\)"},     {'*', "\\*"},     {'+', "\\u002b"}, {'-', "\\-"},     {'.', "\\."},      {'/', "\\/"},
    {'<', "\\u003c"}, {'>', "\\u003e"}, {'?', "\\?"},     {'[', "\\["},     {'\\', "\\\\"},    {']', "\\]"},
    {'^', "\\^"},     {'{', "\\{"},     {'|', "\\|"},     {'}', "\\}"},
});

#undef TC_LOW_CONTROLS

// Like ReplaceBytes, and U+2028/U+2029 (line terminators in JS) as escapes.
void ReplaceJS(std::string_view s, const ByteTable& t, std::string* out) {
  size_t written = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::string_view r = t.repl[c];
    size_t width = 1;
    if (r.empty()) {
      if (c != 0xE2 || i + 2 >= s.size() || s[i + 1] != '\x80') continue;
      if (s[i + 2] == '\xA8') {
        r = "\\u2028";
      } else if (s[i + 2] == '\xA9') {
        r = "\\u2029";
      } else {
        continue;
      }
      width = 3;
    }
    out->append(s.data() + written, i - written);
    out->append(r);
    written = i + width;
    i += width - 1;
  }
  out->append(s.data() + written, s.size() - written);
}

}  // namespace

bool IsJSIdentPart(char32_t r) {
  return r == '$' || r == '_' || (r >= '0' && r <= '9') || (r >= 'A' && r <= 'Z') || (r >= 'a' && r <= 'z');
}

void EscapeJSStr(std::string_view s, ContentType type, std::string* out) {
  ReplaceJS(s, type == ContentType::kJSStr ? kJSStrNorm : kJSStr, out);
}

void EscapeJSRegexp(std::string_view s, ContentType, std::string* out) {
  if (s.empty()) {
    out->append("(?:)");
    return;
  }
  ReplaceJS(s, kJSRegexp, out);
}

namespace {

// The place of the first line or paragraph separator (U+2028, U+2029) in s
// from `from` on; npos when there is none.
size_t FindLineSeparator(std::string_view s, size_t from) {
  for (size_t i = s.find('\xE2', from); i != std::string_view::npos; i = s.find('\xE2', i + 1)) {
    if (i + 2 < s.size() && s[i + 1] == '\x80' && (s[i + 2] == '\xA8' || s[i + 2] == '\xA9')) return i;
  }
  return std::string_view::npos;
}

}  // namespace

void FinishJSValueInPlace(std::string* out, size_t mark) {
  const std::string_view json = std::string_view(*out).substr(mark);
  if (json.empty()) {
    // "x=y/{{.}}*z" must not become a comment.
    out->append(" null ");
    return;
  }
  // JSON texts start and end with ASCII (a quote, bracket, digit or letter).
  const bool pad =
      IsJSIdentPart(static_cast<unsigned char>(json.front())) || IsJSIdentPart(static_cast<unsigned char>(json.back()));
  // Rare: the text from the first separator on is written again, with each
  // separator as its escape.
  if (size_t first = FindLineSeparator(json, 0); first != std::string_view::npos) {
    const std::string rest(json.substr(first));
    out->resize(mark + first);
    size_t written = 0;
    for (size_t i = 0; (i = FindLineSeparator(rest, i)) != std::string_view::npos; i += 3) {
      out->append(rest, written, i - written);
      out->append(rest[i + 2] == '\xA8' ? "\\u2028" : "\\u2029");
      written = i + 3;
    }
    out->append(rest, written);
  }
  if (pad) {
    out->insert(mark, 1, ' ');
    out->push_back(' ');
  }
}

void AppendJSValue(std::string_view json, std::string* out) {
  const size_t mark = out->size();
  out->append(json);
  FinishJSValueInPlace(out, mark);
}

}  // namespace htmltemplate

// ---------------------------------------------------------------------------
// Values as JS expressions.

namespace htmltemplate {
namespace {

using platform::Kind;
using platform::Value;

// The JSON form of v, or for a value that has none a comment saying why.
// The space before the comment keeps "x/{{.}}" from turning into "x//*".
void AppendJsonOrComment(const Value& v, std::string* out) {
  util::Error err = platform::AppendJson(v, out);
  if (!err) return;
  std::string why(err.Text());
  for (size_t at = why.find("*/"); at != std::string::npos; at = why.find("*/", at + 3)) why.replace(at, 2, "* /");
  out->append(" /* ").append(why).append(" */null ");
}

}  // namespace

void AppendJSValueOf(std::span<const Value> args, std::string* out) {
  const std::size_t mark = out->size();
  if (args.size() == 1) {
    const Value& a = args[0];
    if (a.type() == TrustedJS()) {
      out->append(a.AsString());
      return;
    }
    if (a.type() == TrustedJSStr()) {
      out->push_back('"');
      out->append(a.AsString());
      out->push_back('"');
      return;
    }
    std::string text;
    // A location's text form belongs to the reference, not to the record
    // behind it, which is what is written: as JSON.
    bool text_form = a.kind() != Kind::kError && a.type()->json == nullptr && a.type() != platform::LocationType();
    if (text_form && a.AppendTextForm(&text)) {
      platform::AppendJsonString(text, out);
    } else {
      AppendJsonOrComment(a, out);
    }
  } else {
    std::vector<Value> vs(args.begin(), args.end());
    for (Value& v : vs) {
      if (!v.IsValid()) v = Value::Nil();
    }
    std::string text;
    platform::AppendPrint(vs, &text);
    platform::AppendJsonString(text, out);
  }
  // Written in place, then finished there.
  FinishJSValueInPlace(out, mark);
}

}  // namespace htmltemplate
