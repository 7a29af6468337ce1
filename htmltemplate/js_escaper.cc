/*
 * Writes text and values in forms that fit into JavaScript: inside a string literal, inside a
 * regexp literal, or as an expression. The string and regexp escapers run the same loop,
 * ReplaceJS, and differ in the table they pass to it. Values enter through AppendJSValueOf, which
 * writes two types directly and turns the rest into JSON text, then hands that to AppendJSValue
 * for padding and line separators. Output is added after what out already holds.
 */
#include "htmltemplate/js_escaper.h"

#include <vector>

#include "htmltemplate/escaper_table.h"
#include "htmltemplate/escaper_utf8.h"
#include "platform/fmt.h"

namespace htmltemplate {
namespace {

// Control characters as JS escapes; \t, \n, \f and \r in their short form.
#define TC_LOW_CONTROLS                                                                                     \
  {0x00, "\\u0000"}, {0x01, "\\u0001"}, {0x02, "\\u0002"}, {0x03, "\\u0003"}, {0x04, "\\u0004"},             \
      {0x05, "\\u0005"}, {0x06, "\\u0006"}, {0x07, "\\u0007"}, {0x08, "\\u0008"}, {'\t', "\\t"},             \
      {'\n', "\\n"}, {0x0B, "\\u000b"}, {'\f', "\\f"}, {'\r', "\\r"}, {0x0E, "\\u000e"}, {0x0F, "\\u000f"}, \
      {0x10, "\\u0010"}, {0x11, "\\u0011"}, {0x12, "\\u0012"}, {0x13, "\\u0013"}, {0x14, "\\u0014"},         \
      {0x15, "\\u0015"}, {0x16, "\\u0016"}, {0x17, "\\u0017"}, {0x18, "\\u0018"}, {0x19, "\\u0019"},         \
      {0x1A, "\\u001a"}, {0x1B, "\\u001b"}, {0x1C, "\\u001c"}, {0x1D, "\\u001d"}, {0x1E, "\\u001e"},         \
      {0x1F, "\\u001f"}

constexpr ByteTable kJSStr = MakeByteTable({
    TC_LOW_CONTROLS, {'"', "\\u0022"}, {'&', "\\u0026"}, {'\'', "\\u0027"}, {'+', "\\u002b"}, {'/', "\\/"},
    {'<', "\\u003c"}, {'>', "\\u003e"}, {'\\', "\\\\"}, {'`', "\\u0060"},
});
// Trusted string content: its backslashes already start escapes.
constexpr ByteTable kJSStrNorm = MakeByteTable({
    TC_LOW_CONTROLS, {'"', "\\u0022"}, {'&', "\\u0026"}, {'\'', "\\u0027"}, {'+', "\\u002b"}, {'/', "\\/"},
    {'<', "\\u003c"}, {'>', "\\u003e"}, {'`', "\\u0060"},
});
constexpr ByteTable kJSRegexp = MakeByteTable({
    TC_LOW_CONTROLS, {'"', "\\u0022"}, {'$', "\\$"}, {'&', "\\u0026"}, {'\'', "\\u0027"}, {'(', "\\("},
    {')', "\\)"}, {'*', "\\*"}, {'+', "\\u002b"}, {'-', "\\-"}, {'.', "\\."}, {'/', "\\/"}, {'<', "\\u003c"},
    {'>', "\\u003e"}, {'?', "\\?"}, {'[', "\\["}, {'\\', "\\\\"}, {']', "\\]"}, {'^', "\\^"}, {'{', "\\{"},
    {'|', "\\|"}, {'}', "\\}"},
});

#undef TC_LOW_CONTROLS

// Like ReplaceBytes, and U+2028/U+2029 (line terminators in JS) as escapes.
void ReplaceJS(std::string_view s, const ByteTable& t, std::string* out) {
  // Start of the bytes not yet copied. Everything between two replacements goes out in one append.
  size_t written = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::string_view r = t[c];
    size_t width = 1;
    if (r.empty()) {
      // U+2028 and U+2029 are the bytes E2 80 A8 and E2 80 A9. The length test comes before the
      // look ahead, so a text that ends inside such a sequence is kept as it is.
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
    // The loop adds the last one: a separator at 4 sets written to 7 and i to 6, and the next byte
    // read is 7.
    i += width - 1;
  }
  out->append(s.data() + written, s.size() - written);
}

}  // namespace

bool IsJSIdentPart(char32_t r) {
  return r == '$' || r == '_' || (r >= '0' && r <= '9') || (r >= 'A' && r <= 'Z') || (r >= 'a' && r <= 'z');
}

void EscapeJSStr(std::string_view s, ContentType type, std::string* out) {
  // With kJSStr content the two characters \n stay an escape; the other table would double the
  // backslash and show them literally.
  ReplaceJS(s, type == ContentType::kJSStr ? kJSStrNorm : kJSStr, out);
}

void EscapeJSRegexp(std::string_view s, ContentType, std::string* out) {
  // An empty pattern would turn /{{.}}/ into //, which starts a line comment. The empty group
  // matches the same as an empty pattern.
  if (s.empty()) {
    out->append("(?:)");
    return;
  }
  ReplaceJS(s, kJSRegexp, out);
}

void AppendJSValue(std::string_view json, std::string* out) {
  if (json.empty()) {
    // "x=y/{{.}}*z" must not become a comment.
    out->append(" null ");
    return;
  }
  // JSON texts start and end with ASCII (a quote, bracket, digit or letter).
  bool pad = IsJSIdentPart(static_cast<unsigned char>(json.front())) ||
             IsJSIdentPart(static_cast<unsigned char>(json.back()));
  // Without the spaces a word or number could merge with its neighbour: return followed by 42
  // would read return42. A quoted text has a quote at both ends and needs none.
  if (pad) out->push_back(' ');
  size_t written = 0;
  // Written as i + 2 < size because size() - 2 would wrap around for a one-byte text.
  for (size_t i = 0; i + 2 < json.size(); ++i) {
    if (json[i] == '\xE2' && json[i + 1] == '\x80' && (json[i + 2] == '\xA8' || json[i + 2] == '\xA9')) {
      out->append(json.data() + written, i - written);
      out->append(json[i + 2] == '\xA8' ? "\\u2028" : "\\u2029");
      written = i + 3;
      i += 2;
    }
  }
  out->append(json.data() + written, json.size() - written);
  if (pad) out->push_back(' ');
}

}  // namespace htmltemplate

// ---------------------------------------------------------------------------
// Values as JS expressions.

namespace htmltemplate {
namespace {

using platform::Kind;
using platform::Value;

// Stand-in JSON form of the values decoded from JSON data (null, bools,
// numbers, texts, lists, maps), until the platform's JSON writer is used.
void AppendJsonString(std::string_view s, std::string* out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out->push_back('"');
  // There is no increment here: the ASCII branch advances by one and the rest by the decoded
  // width.
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      switch (c) {
        case '"': out->append("\\\""); break;
        case '\\': out->append("\\\\"); break;
        case '\n': out->append("\\n"); break;
        case '\r': out->append("\\r"); break;
        case '\t': out->append("\\t"); break;
        case '<': case '>': case '&':
          out->append("\\u00");
          out->push_back(kHex[c >> 4]);
          out->push_back(kHex[c & 15]);
          break;
        default:
          if (c < 0x20) {
            out->append("\\u00");
            out->push_back(kHex[c >> 4]);
            out->push_back(kHex[c & 15]);
          } else {
            out->push_back(static_cast<char>(c));
          }
      }
      ++i;
      continue;
    }
    utf8::Rune r = utf8::Decode(s.substr(i));
    if (r.r == utf8::kRuneError && r.width == 1) {
      out->append("\\ufffd");
    } else if (r.r == 0x2028 || r.r == 0x2029) {
      out->append(r.r == 0x2028 ? "\\u2028" : "\\u2029");
    } else {
      out->append(s.substr(i, r.width));
    }
    i += r.width;
  }
  out->push_back('"');
}

void AppendJsonFallback(const Value& v, std::string* out) {
  switch (v.kind()) {
    case Kind::Invalid:
    case Kind::Nil:
      out->append("null");
      return;
    case Kind::Bool:
      out->append(v.AsBool() ? "true" : "false");
      return;
    case Kind::Int:
      out->append(std::to_string(v.AsInt()));
      return;
    case Kind::Float: {
      double d = v.AsFloat();
      double a = d < 0 ? -d : d;
      // Zero is excluded because it lies below 1e-6 and would otherwise get an exponent. 0.000001
      // is still written plainly, 0.0000001 is not.
      bool exp = a != 0 && (a < 1e-6 || a >= 1e21);
      size_t start = out->size();
      platform::AppendFloat(*out, d, exp ? 'e' : 'f', -1);
      if (exp) {
        // e-07 is written e-7.
        size_t n = out->size() - start;
        std::string& o = *out;
        // The length test keeps the look back within this number, away from earlier output. 1e-07
        // loses its zero, while 1e-10 and 1e+21 do not match and stay.
        if (n >= 4 && o[o.size() - 4] == 'e' && o[o.size() - 3] == '-' && o[o.size() - 2] == '0') {
          o.erase(o.size() - 2, 1);
        }
      }
      return;
    }
    case Kind::String:
      AppendJsonString(v.AsString(), out);
      return;
    case Kind::List: {
      // A nil list is null, whereas an empty one is [].
      if (v.IsNilList()) {
        out->append("null");
        return;
      }
      out->push_back('[');
      for (size_t i = 0; i < v.Len(); ++i) {
        if (i) out->push_back(',');
        AppendJsonFallback(v.At(i), out);
      }
      out->push_back(']');
      return;
    }
    case Kind::Map: {
      out->push_back('{');
      bool first = true;
      v.ForEachEntry([&](std::string_view key, const Value& e) {
        if (!first) out->push_back(',');
        first = false;
        AppendJsonString(key, out);
        out->push_back(':');
        AppendJsonFallback(e, out);
      });
      out->push_back('}');
      return;
    }
    // Any other kind is printed as text and becomes a JSON string.
    default: {
      std::string text;
      platform::AppendValue(text, v);
      AppendJsonString(text, out);
      return;
    }
  }
}

}  // namespace

void AppendJSValueOf(std::span<const Value> args, std::string* out) {
  std::string json;
  if (args.size() == 1) {
    const Value& a = args[0];
    // Appended as code, with no padding or escaping; the return bypasses AppendJSValue.
    if (a.type() == platform::TrustedJS()) {
      out->append(a.AsString());
      return;
    }
    // Quoted but not escaped: a backslash in the text stays single, where AppendJsonString would
    // double it.
    if (a.type() == platform::TrustedJSStr()) {
      out->push_back('"');
      out->append(a.AsString());
      out->push_back('"');
      return;
    }
    std::string text;
    // The text form is used only when the value is no error and its type has no json entry; if
    // AppendTextForm declines, the fallback takes over.
    if (a.kind() != Kind::Error && a.type()->json == nullptr && a.AppendTextForm(text)) {
      AppendJsonString(text, &json);
    } else {
      AppendJsonFallback(a, &json);
    }
  } else {
    // This branch also takes an empty argument list. It works on a copy because args is read-only
    // and invalid values must become Nil before printing.
    std::vector<Value> vs(args.begin(), args.end());
    for (Value& v : vs) {
      if (!v.IsValid()) v = Value::Nil();
    }
    std::string text;
    // Several arguments are printed into one text, so they give a single JS string and not a list.
    platform::AppendPrint(text, vs);
    AppendJsonString(text, &json);
  }
  AppendJSValue(json, out);
}

}  // namespace htmltemplate
