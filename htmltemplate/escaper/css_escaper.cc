#include "htmltemplate/escaper/css_escaper.h"

#include "htmltemplate/escaper/escaper_table.h"
#include "htmltemplate/escaper/html_escaper.h"
#include "platform/ascii.h"
#include "platform/utf8.h"

namespace htmltemplate {
namespace {

constexpr ByteTable kCSS = MakeByteTable({
    {0, "\\0"},     {'\t', "\\9"}, {'\n', "\\a"},  {'\f', "\\c"}, {'\r', "\\d"}, {'"', "\\22"}, {'&', "\\26"},
    {'\'', "\\27"}, {'(', "\\28"}, {')', "\\29"},  {'+', "\\2b"}, {'/', "\\2f"}, {':', "\\3a"}, {';', "\\3b"},
    {'<', "\\3c"},  {'>', "\\3e"}, {'\\', "\\\\"}, {'{', "\\7b"}, {'}', "\\7d"},
});

bool IsCSSSpace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// Skips the one white space (or CRLF) that may end a hex escape.
std::string_view SkipCSSSpace(std::string_view s) {
  if (s.empty()) return s;
  switch (s[0]) {
    case '\t':
    case '\n':
    case '\f':
    case ' ':
      return s.substr(1);
    case '\r':
      return s.substr(s.size() > 1 && s[1] == '\n' ? 2 : 1);
    default:
      return s;
  }
}

}  // namespace

bool IsCSSNmchar(char32_t r) {
  return (r >= 'a' && r <= 'z') || (r >= 'A' && r <= 'Z') || (r >= '0' && r <= '9') || r == '-' || r == '_' ||
         (r >= 0x80 && r <= 0xD7FF) || (r >= 0xE000 && r <= 0xFFFD) || (r >= 0x10000 && r <= 0x10FFFF);
}

void DecodeCSS(std::string_view s, std::string* out) {
  while (!s.empty()) {
    size_t i = s.find('\\');
    if (i == std::string_view::npos) {
      out->append(s);
      return;
    }
    out->append(s.substr(0, i));
    s.remove_prefix(i);
    if (s.size() < 2) return;
    if (platform::IsHexDigit(s[1])) {
      // Up to six hex digits, then optional white space.
      size_t j = 2;
      while (j < s.size() && j < 7 && platform::IsHexDigit(s[j])) ++j;
      char32_t r = 0;
      for (size_t k = 1; k < j; ++k) r = r * 16 + static_cast<char32_t>(platform::HexDigitValue(s[k]));
      if (r > 0x10FFFF) {
        // Six digits past the last code point: the last one is text.
        r /= 16;
        --j;
      }
      platform::AppendRune(r, out);
      s = SkipCSSSpace(s.substr(j));
    } else {
      // "\\" is '\\', "\"" is '"', ...
      platform::DecodedRune r = platform::DecodeRune(s, 1);
      out->append(s.substr(1, r.size));
      s.remove_prefix(1 + r.size);
    }
  }
}

void EscapeCSS(std::string_view s, ContentType, std::string* out) {
  size_t written = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    std::string_view r = kCSS.repl[static_cast<unsigned char>(s[i])];
    if (r.empty()) continue;
    out->append(s.data() + written, i - written);
    out->append(r);
    written = i + 1;
    // A hex escape ends at the next non-hex character or white space.
    if (r != "\\\\" && (written == s.size() || platform::IsHexDigit(s[written]) || IsCSSSpace(s[written])))
      out->push_back(' ');
  }
  out->append(s.data() + written, s.size() - written);
}

void FilterCSSValue(std::string_view s, ContentType type, std::string* out) {
  if (type == ContentType::kCSS) {
    out->append(s);
    return;
  }
  std::string decoded;
  DecodeCSS(s, &decoded);
  // The letters and digits, to look for the dangerous words however they
  // are split or cased.
  std::string id;
  for (size_t i = 0; i < decoded.size(); ++i) {
    char c = decoded[i];
    switch (c) {
      case 0:
      case '"':
      case '\'':
      case '(':
      case ')':
      case '/':
      case ';':
      case '@':
      case '[':
      case '\\':
      case ']':
      case '`':
      case '{':
      case '}':
        out->append(kFilterFailsafe);
        return;
      case '-':
        // No "--": it can open or close an HTML comment.
        if (i != 0 && decoded[i - 1] == '-') {
          out->append(kFilterFailsafe);
          return;
        }
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x80 && IsCSSNmchar(static_cast<unsigned char>(c))) {
          id.push_back(platform::AsciiLower(c));
        }
        break;
    }
  }
  if (id.find("expression") != std::string::npos || id.find("mozbinding") != std::string::npos) {
    out->append(kFilterFailsafe);
    return;
  }
  out->append(decoded);
}

}  // namespace htmltemplate
