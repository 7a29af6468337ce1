/*
 * Writes text and single runes in quoted, escaped form by appending to the caller's string, which
 * is not cleared first. QuoteTo copies runs of plain ASCII whole and decodes the rest one rune at
 * a time; a byte that does not decode becomes \xNN, and other runes go through AppendEscapedRune.
 * QuoteRuneTo shares that escaper with a different delimiter, and the list forms call QuoteTo for
 * each item.
 */
#include "platform/quote.h"

#include "platform/ascii.h"
#include "platform/printable.h"

namespace platform {
namespace {

// Fixed width, highest digit first: 0xA0 with 4 digits gives 00a0. Bits above the width are
// dropped.
void AppendHex(uint32_t v, int digits, std::string* out) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out->push_back(kLowerHexDigits[(v >> shift) & 0xF]);
}

// Escapes one decoded rune (not a bad byte) for a quoted form whose
// delimiter is `quote`.
void AppendEscapedRune(char32_t r, char quote, bool ascii_only, std::string* out) {
  // Comes before the printable test, which would let both through unescaped. Only the delimiter in
  // use is escaped, so ' stays bare inside double quotes.
  if (r == static_cast<char32_t>(quote) || r == '\\') {
    out->push_back('\\');
    out->push_back(static_cast<char>(r));
    return;
  }
  if (ascii_only ? (r < 0x80 && IsPrintable(r)) : IsPrintable(r)) {
    AppendRune(r, out);
    return;
  }
  switch (r) {
    case '\a':
      *out += "\\a";
      return;
    case '\b':
      *out += "\\b";
      return;
    case '\f':
      *out += "\\f";
      return;
    case '\n':
      *out += "\\n";
      return;
    case '\r':
      *out += "\\r";
      return;
    case '\t':
      *out += "\\t";
      return;
    case '\v':
      *out += "\\v";
      return;
    default:
      break;
  }
  if (r < ' ' || r == 0x7F) {
    *out += "\\x";
    AppendHex(r, 2, out);
  } else if (r < 0x10000) {
    *out += "\\u";
    AppendHex(r, 4, out);
  } else {
    *out += "\\U";
    AppendHex(r, 8, out);
  }
}

}  // namespace

void QuoteTo(std::string_view s, bool ascii_only, std::string* out) {
  out->reserve(out->size() + s.size() + 2);
  out->push_back('"');
  size_t i = 0;
  while (i < s.size()) {
    // Copy the run of plain printable ASCII in one go.
    size_t j = i;
    while (j < s.size()) {
      unsigned char c = static_cast<unsigned char>(s[j]);
      // Bytes from 0x80 up end the run too, since they need decoding.
      if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') break;
      ++j;
    }
    out->append(s.data() + i, j - i);
    i = j;
    if (i >= s.size()) break;
    DecodedRune d = DecodeRune(s, i);
    // The size tells a bad byte from a genuine U+FFFD in the text, which decodes with size 3 and
    // is kept as a rune.
    if (d.rune == kRuneError && d.size == 1) {
      *out += "\\x";
      AppendHex(static_cast<unsigned char>(s[i]), 2, out);
    } else {
      AppendEscapedRune(d.rune, '"', ascii_only, out);
    }
    i += d.size;
  }
  out->push_back('"');
}

std::string Quote(std::string_view s) {
  std::string out;
  QuoteTo(s, &out);
  return out;
}

bool CanBackquote(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    DecodedRune d = DecodeRune(s, i);
    if (d.rune == kRuneError && d.size == 1) return false;
    if (d.rune == 0xFEFF || d.rune == '`' || d.rune == 0x7F || (d.rune < ' ' && d.rune != '\t')) return false;
    i += d.size;
  }
  return true;
}

namespace {
template <class S>
void QuoteListOf(std::span<const S> items, std::string* out) {
  out->push_back('[');
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out->push_back(' ');
    QuoteTo(items[i], out);
  }
  out->push_back(']');
}
}  // namespace

void QuoteList(std::span<const std::string> items, std::string* out) { QuoteListOf(items, out); }
void QuoteList(std::span<const std::string_view> items, std::string* out) { QuoteListOf(items, out); }

void QuoteRuneTo(int64_t r, bool ascii_only, std::string* out) {
  // The range is checked in 64 bits before narrowing; otherwise 0x100000061 would turn into 'a'.
  char32_t c = (r < 0 || r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) ? kRuneError : static_cast<char32_t>(r);
  out->push_back('\'');
  AppendEscapedRune(c, '\'', ascii_only, out);
  out->push_back('\'');
}

}  // namespace platform
