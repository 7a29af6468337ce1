/*
 * Turns the text of literals into values: UnquoteString decodes quoted and raw strings, and
 * ParseNumber decodes numbers and character constants. Both rely on UnquoteChar for escapes.
 * ParseNumber tries a character first, then a complex or imaginary constant, an integer and last a
 * float, and fills every representation of Number that the value fits. Malformed input comes back
 * as an error in the Result.
 */
#include "htmltemplate/language/literal.h"

#include "htmltemplate/language/lexer.h"
#include "platform/ascii.h"
#include "platform/quote.h"
#include "platform/utf8.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace htmltemplate {
namespace {

// One character of a quoted literal at s[*i]: a rune (*is_byte false) or a
// raw byte from \x or octal escapes. False on a bad escape.
bool UnquoteChar(std::string_view s, std::size_t* i, char quote, char32_t* value, bool* is_byte) {
  *is_byte = false;
  // The caller must ensure *i < s.size(); on success *i ends just past the character or its whole
  // escape.
  char c = s[*i];
  if (c != '\\') {
    platform::DecodedRune r = platform::DecodeRune(s, *i);
    *value = r.rune;
    *i += r.size;
    return true;
  }
  if (*i + 1 >= s.size()) return false;
  char e = s[*i + 1];
  *i += 2;
  switch (e) {
    case 'a':
      *value = '\a';
      return true;
    case 'b':
      *value = '\b';
      return true;
    case 'f':
      *value = '\f';
      return true;
    case 'n':
      *value = '\n';
      return true;
    case 'r':
      *value = '\r';
      return true;
    case 't':
      *value = '\t';
      return true;
    case 'v':
      *value = '\v';
      return true;
    case '\\':
      *value = '\\';
      return true;
    case '\'':
    case '"':
      *value = static_cast<char32_t>(e);
      // Only the quote that delimits the literal may be escaped: \' is an error in a double-quoted
      // string, and so is \" in a character constant.
      return e == quote;
    case 'x':
    case 'u':
    case 'U': {
      std::size_t n = e == 'x' ? 2 : e == 'u' ? 4 : 8;
      // *i already stands past the escape letter, so exactly n digits must remain.
      if (*i + n > s.size()) return false;
      char32_t v = 0;
      for (std::size_t k = 0; k < n; ++k) {
        int h = platform::HexDigitValue(s[*i + k]);
        if (h < 0) return false;
        v = v * 16 + static_cast<char32_t>(h);
      }
      *i += n;
      // In a string \xff is one raw byte; in a character constant it is the number 255.
      if (e == 'x') {
        *value = v;
        *is_byte = quote != '\'';
        return true;
      }
      // Surrogate halves and values above U+10FFFF are not valid code points.
      if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
      *value = v;
      return true;
    }
    default:
      // An octal escape has exactly three digits, the first of which is e: \101 gives (1*8+0)*8+1
      // = 65.
      if (e >= '0' && e <= '7') {
        if (*i + 2 > s.size()) return false;
        char32_t v = static_cast<char32_t>(e - '0');
        for (int k = 0; k < 2; ++k) {
          char d = s[*i + k];
          if (d < '0' || d > '7') return false;
          v = v * 8 + static_cast<char32_t>(d - '0');
        }
        *i += 2;
        // Three octal digits reach 511, but the value must fit a byte, so \377 is the largest
        // accepted.
        if (v > 255) return false;
        *value = v;
        *is_byte = quote != '\'';
        return true;
      }
      return false;
  }
}

// Underscores may only separate digits, or follow a base prefix.
bool UnderscoresOk(std::string_view s) {
  std::size_t i = 0;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) i = 1;
  // The class of the previous character: '^' at the start, '0' for a digit or base prefix, '_' for
  // an underscore, '!' for anything else.
  char saw = '^';
  bool hex = false;
  if (s.size() >= i + 2 && s[i] == '0') {
    char p = static_cast<char>(s[i + 1] | 0x20);
    if (p == 'x' || p == 'o' || p == 'b') {
      i += 2;
      // Counting the prefix as a digit lets 0x_1 pass.
      saw = '0';
      hex = p == 'x';
    }
  }
  for (; i < s.size(); ++i) {
    char c = s[i];
    if ((c >= '0' && c <= '9') || (hex && platform::HexDigitValue(c) >= 0)) {
      saw = '0';
    } else if (c == '_') {
      // Rejects "_1", "1__0" and "1._5".
      if (saw != '0') return false;
      saw = '_';
    } else {
      // Rejects an underscore before a non-digit, as in "1_.5"; a trailing one is caught by the
      // final return.
      if (saw == '_') return false;
      saw = '!';
    }
  }
  return saw != '_';
}

std::string WithoutUnderscores(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != '_') out += c;
  return out;
}

// An integer literal: an optional sign, a 0x/0o/0b base prefix or a legacy
// leading-0 octal, digits with '_' separators.
// *neg tells the sign; the magnitude goes to *mag. False when malformed or
// above 2^64-1.
bool ParseIntegerLiteral(std::string_view s, bool* neg, bool* has_sign, std::uint64_t* mag) {
  *neg = false;
  *has_sign = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    *neg = s[0] == '-';
    *has_sign = true;
    s.remove_prefix(1);
  }
  if (s.empty() || !UnderscoresOk(s)) return false;
  unsigned base = 10;
  // A lone "0" is too short for this branch and stays decimal. Without a base letter the leading 0
  // means octal: 0755 is 493.
  if (s.size() >= 2 && s[0] == '0') {
    char p = static_cast<char>(s[1] | 0x20);
    if (p == 'x')
      base = 16, s.remove_prefix(2);
    else if (p == 'o')
      base = 8, s.remove_prefix(2);
    else if (p == 'b')
      base = 2, s.remove_prefix(2);
    else
      base = 8, s.remove_prefix(1);
  }
  std::uint64_t v = 0;
  bool any = false;
  for (char c : s) {
    if (c == '_') continue;
    int d = platform::HexDigitValue(c);
    if (d < 0 || static_cast<unsigned>(d) >= base) return false;
    // Tests v * base + d against the maximum without computing it, since the product could wrap.
    // In base 10 with v = 1844674407370955161, d = 5 passes and d = 6 fails.
    if (v > (UINT64_MAX - static_cast<unsigned>(d)) / base) return false;
    v = v * base + static_cast<unsigned>(d);
    any = true;
  }
  // A bare prefix such as "0x" has no digits.
  if (!any) return false;
  *mag = v;
  return true;
}

// A float literal: decimal, or hexadecimal with a 'p' exponent. Sets
// *out_of_range (when given) for a well-formed literal too large for a float.
bool ParseFloatLiteral(std::string_view s, double* out, bool* out_of_range = nullptr) {
  // Must run on the original text, because the copy below has lost its separators.
  if (!UnderscoresOk(s)) return false;
  std::string t = WithoutUnderscores(s);
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool hex = t.size() >= i + 2 && t[i] == '0' && (t[i + 1] | 0x20) == 'x';
  if (hex) i += 2;
  std::size_t mantissa = 0;
  auto digit = [&](char c) { return hex ? platform::HexDigitValue(c) >= 0 : (c >= '0' && c <= '9'); };
  while (i < t.size() && digit(t[i])) ++i, ++mantissa;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && digit(t[i])) ++i, ++mantissa;
  }
  // Digits on either side of the point suffice, so ".5" and "5." pass but "." does not.
  if (mantissa == 0) return false;
  if (i < t.size() && ((hex && (t[i] | 0x20) == 'p') || (!hex && (t[i] | 0x20) == 'e'))) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t exp = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++exp;
    if (exp == 0) return false;
  } else if (hex) {
    return false;  // a hexadecimal mantissa needs a 'p' exponent
  }
  if (i != t.size()) return false;
  errno = 0;
  char* end = nullptr;
  // The scan above has already fixed the grammar, which keeps out forms strtod would accept by
  // itself, such as "inf", "nan" or leading white space.
  double d = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size()) return false;
  // Only overflow gives infinity here; a literal too small for a double is accepted as strtod
  // rounds it.
  if (std::isinf(d)) {
    if (out_of_range) *out_of_range = true;
    return false;
  }
  *out = d;
  return true;
}

// A float constant: also an integer when it is a whole number in range.
void SetFloat(Number* n, double f) {
  n->is_float = true;
  n->float64 = f;
  // The range is tested before the cast, which is undefined for values that do not fit. The lower
  // bound -2^63 is included and the upper bound 2^63 is not. Thus 1e3 is also the integer 1000,
  // -2.0 is signed only, and 1.5 stays a float.
  if (std::trunc(f) == f && f >= -9223372036854775808.0 && f < 9223372036854775808.0) {
    n->is_int = true;
    n->int64 = static_cast<std::int64_t>(f);
  }
  if (std::trunc(f) == f && f >= 0 && f < 18446744073709551616.0) {
    n->is_uint = true;
    n->uint64 = static_cast<std::uint64_t>(f);
  }
}

// A complex constant: also a float (and an integer) when it has no
// imaginary part.
void SetComplex(Number* n, double re, double im) {
  n->is_complex = true;
  n->real = re;
  n->imag = im;
  if (im == 0) SetFloat(n, re);
}

std::string Quoted(std::string_view s) {
  std::string out;
  platform::QuoteTo(s, &out);
  return out;
}

}  // namespace

util::Result<std::string> UnquoteString(std::string_view lit) {
  util::Result<std::string> r;
  std::string* out = &r.value;
  // The length test keeps a lone quote from serving as both its own opening and closing quote.
  if (lit.size() < 2 || lit.front() != lit.back()) return {{}, ErrInvalidSyntax};
  char quote = lit.front();
  std::string_view body = lit.substr(1, lit.size() - 2);
  // Raw strings have no escapes; dropping carriage returns turns CRLF line ends into LF.
  if (quote == '`') {
    for (char c : body)
      if (c != '\r') *out += c;
    return r;
  }
  std::size_t i = 0;
  while (i < body.size()) {
    char32_t v;
    bool is_byte;
    // The quote and newline tests come first because UnquoteChar would take either as an ordinary
    // character.
    if (body[i] == quote || body[i] == '\n' || !UnquoteChar(body, &i, quote, &v, &is_byte)) {
      return {{}, ErrInvalidSyntax};
    }
    if (is_byte) {
      *out += static_cast<char>(v);
    } else {
      platform::AppendRune(v, out);
    }
  }
  return r;
}

util::Result<Number> ParseNumber(std::string_view text, bool is_char) {
  util::Result<Number> r;
  Number* n = &r.value;
  n->text = std::string(text);
  if (is_char) {
    // With is_char set, text must still carry both of its quotes.
    std::string_view body = text.substr(1, text.size() - 2);
    std::size_t i = 0;
    char32_t v;
    bool is_byte;
    if (body.empty() || body[0] == '\'' || !UnquoteChar(body, &i, '\'', &v, &is_byte)) {
      return {{}, ErrInvalidSyntax};
    }
    // Characters left over mean more than one was quoted, as in 'ab'.
    if (i != body.size()) {
      return {{}, util::Error::New("malformed character constant: " + std::string(text))};
    }
    n->is_char = true;
    n->is_int = n->is_uint = n->is_float = true;
    n->int64 = static_cast<std::int64_t>(v);
    n->uint64 = v;
    n->float64 = static_cast<double>(v);
    return r;
  }
  if (!text.empty() && text.back() == 'i') {
    // For "1.5-2i" the split is 3, giving "1.5" and "-2" without the 'i'. For "2i" it is the whole
    // length, so the imaginary case below handles it.
    std::size_t split = RealPartLength(text);
    if (split < text.size()) {
      // A complex constant: both parts must be floats.
      std::string_view parts[2] = {text.substr(0, split), text.substr(split, text.size() - split - 1)};
      // Each part is first read as a signed decimal or hexadecimal number:
      // an 'i', a sign alone or an octal or binary prefix stops that.
      for (std::string_view p : parts) {
        std::size_t i = p[0] == '+' || p[0] == '-' ? 1 : 0;
        bool prefixed =
            p.size() >= i + 2 && p[i] == '0' && std::string_view("bBoO").find(p[i + 1]) != std::string_view::npos;
        if (i == p.size() || prefixed || p.find('i') != std::string_view::npos) {
          return {{}, util::Error::New("syntax error scanning complex number")};
        }
      }
      double values[2];
      for (int i = 0; i < 2; ++i) {
        bool range = false;
        if (!ParseFloatLiteral(parts[i], &values[i], &range)) {
          return {{},
                  util::Error::New("strconv.ParseFloat: parsing " + Quoted(parts[i]) +
                                   (range ? ": value out of range" : ": invalid syntax"))};
        }
      }
      SetComplex(n, values[0], values[1]);
      return r;
    }
    // An imaginary constant; one that is no float is no number at all.
    double f;
    // "2i" becomes real 0 and imaginary 2. When this fails, as for "0x10i", the trailing 'i'
    // defeats the integer and float attempts too, and the text ends as illegal syntax.
    if (ParseFloatLiteral(text.substr(0, text.size() - 1), &f)) {
      SetComplex(n, 0, f);
      return r;
    }
  }
  bool neg, has_sign;
  std::uint64_t mag;
  if (ParseIntegerLiteral(text, &neg, &has_sign, &mag)) {
    // A written sign, even '+', keeps an integer literal from being unsigned.
    if (!has_sign) {
      n->is_uint = true;
      n->uint64 = mag;
    }
    if (!neg && mag <= static_cast<std::uint64_t>(INT64_MAX)) {
      n->is_int = true;
      n->int64 = static_cast<std::int64_t>(mag);
    } else if (neg && mag <= static_cast<std::uint64_t>(INT64_MAX) + 1) {
      n->is_int = true;
      // The magnitude 2^63 has no positive int64 counterpart to negate, so INT64_MIN is named
      // directly.
      n->int64 = mag == static_cast<std::uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<std::int64_t>(mag);
    }
  }
  if (n->is_int) {
    n->is_float = true;
    n->float64 = static_cast<double>(n->int64);
  } else if (n->is_uint) {
    n->is_float = true;
    n->float64 = static_cast<double>(n->uint64);
  } else {
    double f;
    if (ParseFloatLiteral(text, &f)) {
      // With neither point nor exponent the text was meant as an integer, but none of the integer
      // forms could hold it, as with 18446744073709551616.
      if (text.find_first_of(".eEpP") == std::string_view::npos) {
        return {{}, util::Error::New("integer overflow: " + Quoted(text))};
      }
      SetFloat(n, f);
    }
  }
  // A float beyond the range of a double, such as 1e999, also ends here, because the call above
  // does not ask for the range flag.
  if (!n->is_int && !n->is_uint && !n->is_float) {
    return {{}, util::Error::New("illegal number syntax: " + Quoted(text))};
  }
  return r;
}

}  // namespace htmltemplate
