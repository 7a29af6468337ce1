/*
 * Formats values by printf-style verbs and flags, appending to a string the caller owns. Printf
 * parses each directive into the Printer's flag, width and precision members, then passes an
 * argument to PrintArg, which tries the value's own text methods before PrintValue switches on its
 * kind and recurses into lists, maps and records. The Fmt methods read those shared members, so
 * they have to be cleared before the next directive. Floats are turned into decimal digits first
 * and laid out afterwards. A malformed directive leaves a "%!" marker in the output instead of
 * failing the call.
 */
#include "platform/fmt.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/ascii.h"
#include "platform/bytes_value.h"
#include "platform/printable.h"
#include "platform/quote.h"
#include "platform/utf8.h"

namespace platform {

// The first n runes of s.
std::string_view TruncateRunes(std::string_view s, size_t n) {
  // `i` is a byte offset that moves by one decoded rune at a time, so the cut falls between runes.
  // ASCII bytes skip the decoder. When s has fewer than n runes, all of it is returned.
  size_t i = 0;
  for (size_t k = 0; k < n && i < s.size(); ++k) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    i += c < 0x80 ? 1 : DecodeRune(s, i).size;
  }
  return s.substr(0, i);
}

namespace {

// Width and precision beyond this are treated as malformed.
constexpr int kMaxNum = 1000000;

// ---------------------------------------------------------------------------
// Floating point: decimal digits, then the verbs' layouts.

// Significant decimal digits and the exponent of the first one (d.ddd x 10^exp).
struct Decimal {
  // Holds no point and at least one digit ("0" for zero), since AppendE reads digits[0] unchecked.
  std::string digits;
  int exp = 0;
};

// Parses the output of to_chars in scientific form: "d.ddde+XX".
Decimal FromScientific(std::string_view s) {
  // "1.25e-03" gives digits "125" and exp -3. The exponent in this form has a sign even when
  // positive, so one character is skipped after the 'e' in both cases.
  Decimal d;
  size_t e = s.find('e');
  for (size_t i = 0; i < e; ++i) {
    if (s[i] != '.') d.digits.push_back(s[i]);
  }
  int sign = 1;
  size_t i = e + 1;
  if (s[i] == '-') sign = -1;
  ++i;
  int x = 0;
  for (; i < s.size(); ++i) x = x * 10 + (s[i] - '0');
  d.exp = sign * x;
  return d;
}

// |v| rounded to `sig` significant digits (sig < 0: shortest round-trip).
Decimal Digits(double v, int sig) {
  char buf[64];
  // The precision of to_chars counts digits after the point, so `sig` significant digits ask for
  // sig - 1. A `sig` of 0 is treated as 1.
  std::to_chars_result r =
      sig < 0 ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific)
              : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, sig > 1 ? sig - 1 : 0);
  if (r.ec != std::errc()) {
    // More than the buffer can take: only for absurd precisions.
    std::string big(static_cast<size_t>(sig) + 16, '\0');
    // The 16 spare bytes cover the point and the exponent, so this second attempt has room for
    // every digit asked for.
    r = std::to_chars(big.data(), big.data() + big.size(), v, std::chars_format::scientific, sig - 1);
    return FromScientific(std::string_view(big.data(), static_cast<size_t>(r.ptr - big.data())));
  }
  return FromScientific(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

// Writes at least two exponent digits: 5 becomes "+05" and -123 becomes "-123". The digits are
// collected lowest first and then copied out in reverse.
void AppendExponent(char e, int exp, std::string* out) {
  out->push_back(e);
  out->push_back(exp < 0 ? '-' : '+');
  unsigned x = static_cast<unsigned>(exp < 0 ? -exp : exp);
  char buf[8];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + x % 10);
    x /= 10;
  } while (x);
  if (n < 2) buf[n++] = '0';
  while (n) out->push_back(buf[--n]);
}

// d.ddd e±XX with the digits as given; `point` forces the decimal point.
void AppendE(const Decimal& d, char e, bool point, std::string* out) {
  out->push_back(d.digits[0]);
  if (d.digits.size() > 1 || point) out->push_back('.');
  out->append(d.digits, 1);
  AppendExponent(e, d.exp, out);
}

// Positional form with exactly the given digits.
void AppendF(const Decimal& d, bool point, std::string* out) {
  // dp is the number of digits before the point. With digits "125", exp -3 gives dp -2 and
  // "0.00125", exp 0 gives "1.25", and exp 4 gives dp 5 and "12500". `point` matters only in the
  // last case, where no fraction is written.
  int dp = d.exp + 1;
  int nd = static_cast<int>(d.digits.size());
  if (dp <= 0) {
    *out += "0.";
    out->append(static_cast<size_t>(-dp), '0');
    *out += d.digits;
  } else if (dp >= nd) {
    *out += d.digits;
    out->append(static_cast<size_t>(dp - nd), '0');
    if (point) out->push_back('.');
  } else {
    out->append(d.digits, 0, static_cast<size_t>(dp));
    out->push_back('.');
    out->append(d.digits, static_cast<size_t>(dp));
  }
}

// The %g layout of |v|; `sharp` keeps trailing zeros and the point.
void AppendG(double v, char fmt, int prec, bool sharp, std::string* out) {
  bool shortest = prec < 0;
  if (prec == 0) prec = 1;
  Decimal d = Digits(v, shortest ? -1 : prec);
  if (!sharp) {
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  }
  int nd = static_cast<int>(d.digits.size());
  int eprec = prec;
  // In shortest form the switch to an exponent comes at 10^6: 100000 has exp 5 and stays
  // positional, while 1000000 has exp 6 and prints as 1e+06. With an explicit precision of 10 the
  // same number prints as 1000000.
  if (shortest) {
    eprec = 6;
  } else if (eprec > nd && nd >= d.exp + 1) {
    eprec = nd;
  }
  // Trailing zeros were kept above, and missing ones are added here: 1.5 under %#g has digits
  // "15", padded to six, and prints as 1.50000. Longer shortest forms are not cut.
  if (sharp) {
    size_t want = static_cast<size_t>(shortest ? 6 : prec);
    if (d.digits.size() < want) d.digits.append(want - d.digits.size(), '0');
  }
  if (d.exp < -4 || d.exp >= eprec) {
    AppendE(d, fmt == 'G' ? 'E' : 'e', sharp, out);
  } else {
    AppendF(d, sharp, out);
  }
}

// |v| in the hexadecimal layout 0x1.8p+00 (prec: hex digits after the point,
// -1 for as few as needed).
void AppendHexFloat(double v, int prec, bool upper, std::string* out) {
  const char* hex = upper ? kUpperHexDigits : kLowerHexDigits;
  uint64_t bits;
  // Copies out the IEEE 754 bits: 52 fraction bits at the bottom with 11 exponent bits above them.
  std::memcpy(&bits, &v, sizeof bits);
  int exp = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t mant = bits & ((uint64_t{1} << 52) - 1);
  if (exp == 0 && mant == 0) {
    exp = 0;
  } else if (exp == 0) {
    // Subnormal: normalise so that bit 52 is the leading one.
    exp = -1022;
    // Ends because mant is not zero here. The smallest subnormal has mant 1, needs 52 shifts and
    // reaches exp -1074, so it prints as 0x1p-1074.
    while (!(mant & (uint64_t{1} << 52))) {
      mant <<= 1;
      --exp;
    }
    mant &= (uint64_t{1} << 52) - 1;
  } else {
    exp -= 1023;
  }
  uint64_t lead = (v == 0) ? 0 : 1;
  int ndig = 13;
  // The fraction is 13 hex digits long; a shorter precision drops the low ones and rounds. On an
  // exact half, the kept part goes up only when it is odd.
  if (prec >= 0 && prec < 13) {
    int shift = (13 - prec) * 4;
    uint64_t keep = mant >> shift;
    uint64_t rem = mant & ((uint64_t{1} << shift) - 1);
    uint64_t half = uint64_t{1} << (shift - 1);
    if (rem > half || (rem == half && (keep & 1))) ++keep;
    // Rounding can carry out of the fraction. 1.96875 is 0x1.f8p+00; with one digit, keep goes
    // from 0xf to 0x10, so the fraction becomes 0 and the exponent rises by one: 0x1.0p+01.
    if (keep >> (prec * 4)) {
      keep = 0;
      ++exp;
    }
    mant = keep;
    ndig = prec;
  }
  std::string frac;
  // Highest digit first. An ndig of 0 leaves the fraction empty, and then no point is written
  // below.
  for (int k = ndig - 1; k >= 0; --k) frac.push_back(hex[(mant >> (k * 4)) & 0xF]);
  if (prec < 0) {
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
  } else if (prec > 13) {
    frac.append(static_cast<size_t>(prec - 13), '0');
  }
  *out += '0';
  *out += upper ? 'X' : 'x';
  *out += static_cast<char>('0' + lead);
  if (!frac.empty()) {
    *out += '.';
    *out += frac;
  }
  AppendExponent(upper ? 'P' : 'p', exp, out);
}

// %# of a hex float written at out[start:]: the point is always written, and
// %#x pads the fraction with zeros until `digits` digits are written
// (counting the 0 of "0x").
void SharpHex(size_t start, int digits, std::string* out) {
  // `start` keeps the search and the rewrite away from text already in `out`. For "0x1.8p+00" and
  // 6 digits, the mantissa counts three (0, 1 and 8), so three zeros go in before the exponent:
  // 0x1.8000p+00.
  size_t p = out->find_first_of("pP", start);
  if (p == std::string::npos) return;
  std::string mant = out->substr(start, p - start), tail = out->substr(p);
  if (mant.find('.') == std::string::npos) mant += '.';
  int count = 0;
  for (char c : mant) {
    if (c != '.' && c != 'x' && c != 'X') ++count;
  }
  if (count < digits) mant.append(static_cast<size_t>(digits - count), '0');
  out->resize(start);
  *out += mant;
  *out += tail;
}

// |v| as strconv writes it for fmt and prec; sharp as %#.
void AppendAbsFloat(double v, char fmt, int prec, bool sharp, std::string* out) {
  switch (fmt) {
    case 'e':
    case 'E': {
      // For this verb the precision counts digits after the point, so one more significant digit
      // is needed for the one before it.
      Decimal d = Digits(v, prec < 0 ? -1 : prec + 1);
      if (prec >= 0 && static_cast<int>(d.digits.size()) < prec + 1) {
        d.digits.append(static_cast<size_t>(prec + 1 - static_cast<int>(d.digits.size())), '0');
      }
      AppendE(d, fmt, sharp, out);
      return;
    }
    case 'f':
    case 'F': {
      if (prec < 0) {
        AppendF(Digits(v, -1), sharp, out);
        return;
      }
      // The largest double has 309 digits before the point, so 330 bytes beyond the precision are
      // enough for the conversion to succeed.
      std::string buf(static_cast<size_t>(prec) + 330, '\0');
      auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, prec);
      out->append(buf.data(), static_cast<size_t>(r.ptr - buf.data()));
      if (sharp && prec == 0) out->push_back('.');
      return;
    }
    case 'x':
    case 'X': {
      size_t start = out->size();
      AppendHexFloat(v, prec, fmt == 'X', out);
      // Only 'x' is padded with zeros; 'X' passes 0 and gains just the point.
      if (sharp) SharpHex(start, fmt == 'x' ? (prec < 0 ? 6 : prec) : 0, out);
      return;
    }
    case 'b': {
      uint64_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      int exp = static_cast<int>((bits >> 52) & 0x7FF);
      uint64_t mant = bits & ((uint64_t{1} << 52) - 1);
      // Exponent field 0 marks zero and subnormals, which have no implicit leading bit and share
      // the scale of field 1.
      if (exp == 0) {
        exp = 1;
      } else {
        mant |= uint64_t{1} << 52;
      }
      *out += std::to_string(mant);
      *out += 'p';
      // The mantissa is written as a whole number, so the exponent bias of 1023 grows by the 52
      // fraction bits. 1.0 prints as 4503599627370496p-52. A minus sign comes from to_string, so
      // only the plus is added by hand.
      exp -= 1075;
      if (exp >= 0) *out += '+';
      *out += std::to_string(exp);
      return;
    }
    default:
      AppendG(v, fmt, prec, sharp, out);
  }
}

// ---------------------------------------------------------------------------
// The printer: one printf (or print) call.

void AppendUnsigned(uint64_t u, int base, bool upper, std::string* out) {
  const char* digits = upper ? kUpperHexDigits : kLowerHexDigits;
  // 64 bytes hold a 64-bit number in base 2, the longest case. The loop runs at least once, so
  // zero gives "0".
  char buf[64];
  int n = 0;
  do {
    buf[n++] = digits[u % static_cast<unsigned>(base)];
    u /= static_cast<unsigned>(base);
  } while (u);
  while (n) out->push_back(buf[--n]);
}

// Compares descriptor addresses, so a type of the same kind with a descriptor of its own is not
// builtin and PrintArg still looks for its methods.
bool IsBuiltin(const Type* t) {
  return t == &kBoolType || t == &kIntType || t == &kInt64Type || t == &kFloat64Type || t == &kStringType;
}

bool IsStringVerb(char32_t verb) { return verb == 'v' || verb == 's' || verb == 'x' || verb == 'X' || verb == 'q'; }

// Does the value print through a text form (Error() or String())?
bool HasTextForm(const Value& v) {
  // Checks only that a text form exists and calls nothing, because HandleMethods asks this about
  // nil pointers. A method that takes parameters does not count.
  if (v.kind() == Kind::kError || v.type()->text) return true;
  for (std::string_view name : {std::string_view("Error"), std::string_view("String")}) {
    Value recv;
    const Method* m = v.FindMethod(name, &recv);
    if (m && m->params.empty() && !m->variadic) return true;
  }
  return false;
}

// The formatting state of one call. Output goes straight to the caller's string, held by
// reference, so that string must outlive the printer.
class Printer {
 public:
  explicit Printer(std::string* out) : out_(*out) {}

  void Printf(std::string_view format, std::span<const Value> args);
  void Print(std::span<const Value> args, bool ln);
  void Arg(const Value& v, char32_t verb) { PrintArg(v, verb); }
  // Gives %+v to a caller that has no format string. The flag lasts until the next ClearFlags,
  // which Arg does not call.
  void SetPlusV() { plus_v_ = true; }

 private:
  void ClearFlags() {
    // erroring_ is left out on purpose of this reset: BadVerb sets and clears it around its own
    // nested print.
    plus_ = minus_ = sharp_ = space_ = zero_ = plus_v_ = sharp_v_ = false;
    wid_present_ = prec_present_ = false;
    wid_ = prec_ = 0;
  }

  // Pads s to the width (counted in runes) with spaces, or zeros when the
  // zero flag is set; left-justified with '-'.
  void Pad(std::string_view s, bool allow_zero = true) {
    // Zeros would go in front of everything in s, so callers whose text may start with a sign or
    // prefix pass allow_zero as false; "-5" at width 4 would otherwise become "00-5".
    if (!wid_present_ || wid_ == 0) {
      out_.append(s);
      return;
    }
    size_t n = RuneCount(s);
    if (n >= static_cast<size_t>(wid_)) {
      out_.append(s);
      return;
    }
    size_t fill = static_cast<size_t>(wid_) - n;
    if (minus_) {
      out_.append(s);
      out_.append(fill, ' ');
    } else {
      out_.append(fill, (zero_ && allow_zero) ? '0' : ' ');
      out_.append(s);
    }
  }
  void PadSpaces(size_t n) { out_.append(n, ' '); }

  void PrintArg(const Value& v, char32_t verb);
  // `depth` is 0 for the argument itself, whose methods are not tried here. `exported` turns false
  // at a hidden field and stays false through records nested directly below it, which stops method
  // calls there.
  void PrintValue(const Value& v, char32_t verb, int depth, bool exported);
  bool HandleMethods(const Value& v, char32_t verb);
  void BadVerb(char32_t verb, const Value* v);

  void FmtBool(bool b, char32_t verb, const Value& v);
  void FmtInteger(uint64_t u, bool negative, char32_t verb, const Value& v);
  void FmtFloat(double d, char32_t verb, const Value& v);
  void FmtString(std::string_view s, char32_t verb, const Value& v);
  void FmtComplex(const Value& v, char32_t verb);
  void FmtSx(std::string_view s, bool upper);
  void FmtQ(std::string_view s);
  void FmtPointer(const void* p, char32_t verb, const Value& v);

  std::string& out_;
  bool plus_ = false, minus_ = false, sharp_ = false, space_ = false, zero_ = false;
  // %+v and %#v are kept apart from plus_ and sharp_, so numbers and strings inside the value are
  // not also printed with a sign or a base prefix.
  bool plus_v_ = false, sharp_v_ = false;
  bool wid_present_ = false, prec_present_ = false;
  int wid_ = 0, prec_ = 0;
  // Set while BadVerb prints its value, so that HandleMethods leaves the value's own methods
  // alone.
  bool erroring_ = false;
};

void Printer::BadVerb(char32_t verb, const Value* v) {
  erroring_ = true;
  out_ += "%!";
  AppendRune(verb, &out_);
  out_ += '(';
  if (v && v->IsValid() && v->type() != &kNilType) {
    out_ += v->type()->name;
    out_ += '=';
    // Each kind accepts 'v', so this call cannot end in BadVerb again. A uint8 of 97 under %t
    // gives "%!t(uint8=97)".
    PrintValue(*v, 'v', 0, false);
  } else {
    out_ += "<nil>";
  }
  out_ += ')';
  erroring_ = false;
}

void Printer::FmtBool(bool b, char32_t verb, const Value& v) {
  if (verb == 't' || verb == 'v') {
    Pad(b ? "true" : "false");
  } else {
    BadVerb(verb, &v);
  }
}

// `u` is the magnitude and the sign travels separately, so the smallest int64 fits. Width zeros
// are produced as extra digits rather than by Pad, which keeps them after the sign and prefix.
void Printer::FmtInteger(uint64_t u, bool negative, char32_t verb, const Value& v) {
  int base = 10;
  bool upper = false;
  // %#v writes unsigned integers in hexadecimal.
  bool hex_prefix = sharp_;
  switch (verb) {
    case 'v':
      if (sharp_v_ && v.type()->name.substr(0, 4) == "uint") {
        base = 16;
        hex_prefix = true;
      }
      break;
    case 'd':
      break;
    case 'b':
      base = 2;
      break;
    case 'o':
    case 'O':
      base = 8;
      break;
    case 'x':
      base = 16;
      break;
    case 'X':
      base = 16;
      upper = true;
      break;
    case 'c': {
      // The value as a rune; out of range is the replacement character.
      uint64_t r = negative ? ~u + 1 : u;
      std::string s;
      // A negative number has become a huge unsigned one by now, so this single check catches both
      // negative and too large values.
      AppendRune(r > 0x10FFFF ? kRuneError : static_cast<char32_t>(r), &s);
      Pad(s);
      return;
    }
    case 'q': {
      uint64_t r = negative ? ~u + 1 : u;
      int64_t rr = r > 0x10FFFF ? -1 : static_cast<int64_t>(r);
      std::string s;
      QuoteRuneTo(rr, plus_, &s);
      Pad(s);
      return;
    }
    case 'U': {
      // Two's complement for negative values, as an unsigned number.
      uint64_t r = negative ? ~u + 1 : u;
      std::string s = "U+";
      std::string hex;
      AppendUnsigned(r, 16, true, &hex);
      // At least four digits, more only on request: 0x41 gives U+0041, and %#U adds the character
      // in quotes after it.
      int prec = (prec_present_ && prec_ > 4) ? prec_ : 4;
      if (static_cast<int>(hex.size()) < prec) s.append(static_cast<size_t>(prec) - hex.size(), '0');
      s += hex;
      if (sharp_ && r <= 0x10FFFF) {
        char32_t c = static_cast<char32_t>(r);
        // Surrogates are not characters on their own, so they and unprintable runes keep the bare
        // number.
        if (!(c >= 0xD800 && c <= 0xDFFF) && IsPrintable(c)) {
          s += " '";
          AppendRune(c, &s);
          s += '\'';
        }
      }
      Pad(s, false);
      return;
    }
    default:
      BadVerb(verb, &v);
      return;
  }
  // Digits, at least `prec` of them.
  int prec = 0;
  if (prec_present_) {
    prec = prec_;
    // With an explicit precision of 0, the value 0 has no digits at all; only the width is filled,
    // with spaces and without a sign.
    if (prec == 0 && u == 0) {
      if (wid_present_) PadSpaces(static_cast<size_t>(wid_));
      return;
    }
  } else if (zero_ && wid_present_) {
    // The zero flag becomes a minimum digit count, less one place for a sign: 42 under %+06d gets
    // prec 5 and prints as +00042. An explicit precision takes the branch above, so the zero flag
    // then has no effect.
    prec = wid_;
    if (negative || plus_ || space_) --prec;
  }
  std::string s;
  if (negative) {
    s += '-';
  } else if (plus_) {
    s += '+';
  } else if (space_) {
    s += ' ';
  }
  // The prefix follows the sign, so -255 under %#x is -0xff. It is not counted in prec: 255 under
  // %#06x is 0x0000ff, eight characters wide.
  if (hex_prefix) {
    if (base == 2) s += "0b";
    if (base == 16) s += upper ? "0X" : "0x";
  }
  if (verb == 'O') s += "0o";
  std::string digits;
  AppendUnsigned(u, base, upper, &digits);
  // The octal 0 is added only when zero padding will not supply one: 8 under %#o is 010, and under
  // %#.4o it is 0010 rather than 00010.
  if (sharp_ && base == 8 && verb != 'O' && digits[0] != '0' && static_cast<int>(digits.size()) >= prec) {
    s += '0';
  }
  if (static_cast<int>(digits.size()) < prec) s.append(static_cast<size_t>(prec) - digits.size(), '0');
  s += digits;
  Pad(s, false);
}

void Printer::FmtComplex(const Value& v, char32_t verb) {
  switch (verb) {
    case 'v':
    case 'b':
    case 'g':
    case 'G':
    case 'x':
    case 'X':
    case 'f':
    case 'F':
    case 'e':
    case 'E':
      break;
    // Rejected before the parenthesis is written, so a bad verb gives one marker for the whole
    // number and not one for each part.
    default:
      BadVerb(verb, &v);
      return;
  }
  // (re+imi): each part as a float, with the width and precision; the
  // imaginary one always signed.
  out_ += '(';
  FmtFloat(v.Real(), verb, v);
  // The forced plus joins the two parts, as in (1.0+2.0i) for %.1f. The caller's flag is put back
  // because later elements of a list or record use the same flags.
  bool plus = plus_;
  plus_ = true;
  FmtFloat(v.Imag(), verb, v);
  plus_ = plus;
  out_ += "i)";
}

void Printer::FmtFloat(double d, char32_t verb, const Value& v) {
  char fmt;
  int prec;
  // Sets the precision used when the directive has none: -1, meaning as many digits as needed, or
  // 6 for the e and f layouts.
  switch (verb) {
    case 'v':
      fmt = 'g';
      prec = -1;
      break;
    case 'b':
    case 'g':
    case 'G':
    case 'x':
    case 'X':
      fmt = static_cast<char>(verb);
      prec = -1;
      break;
    case 'f':
    case 'e':
    case 'E':
      fmt = static_cast<char>(verb);
      prec = 6;
      break;
    case 'F':
      fmt = 'f';
      prec = 6;
      break;
    default:
      BadVerb(verb, &v);
      return;
  }
  if (prec_present_) prec = prec_;
  std::string body;
  bool nan = std::isnan(d), inf = std::isinf(d);
  // The sign bit rather than a comparison with zero, so negative zero prints as -0. The sign of a
  // NaN is dropped.
  bool neg = std::signbit(d) && !nan;
  if (nan) {
    body = "NaN";
  } else if (inf) {
    body = "Inf";
  } else {
    AppendAbsFloat(std::fabs(d), fmt, prec, sharp_ && fmt != 'b', &body);
  }
  char sign = 0;
  if (neg) {
    sign = '-';
  } else if (plus_) {
    sign = '+';
  } else if (space_) {
    sign = ' ';
  } else if (inf) {
    sign = '+';  // infinities are always signed
  }
  // The zeros belong between sign and digits: -1.5 under %06.2f has the body "1.50", and one zero
  // makes -01.50. The body is ASCII, so its size in bytes is its width.
  if (zero_ && wid_present_ && !nan && !inf && !minus_) {
    int len = static_cast<int>(body.size()) + (sign ? 1 : 0);
    if (sign) out_.push_back(sign);
    if (wid_ > len) out_.append(static_cast<size_t>(wid_ - len), '0');
    out_ += body;
    return;
  }
  if (sign) body.insert(body.begin(), sign);
  // NaN and infinities arrive here even with the zero flag and are padded with spaces.
  Pad(body, false);
}

void Printer::FmtSx(std::string_view s, bool upper) {
  const char* digits = upper ? kUpperHexDigits : kLowerHexDigits;
  size_t length = s.size();
  // The precision limits the input bytes, not the hex digits written: "hi" under %.1x gives 68.
  if (prec_present_ && static_cast<size_t>(prec_) < length) length = static_cast<size_t>(prec_);
  std::string buf;
  if (length > 0) {
    // Five characters is the most one byte can take: a space, the two of the prefix and two
    // digits.
    buf.reserve(length * 5);
    for (size_t i = 0; i < length; ++i) {
      // "hi" gives 6869 plain, 68 69 with a space, 0x6869 with '#', and 0x68 0x69 with both.
      if (space_ && i > 0) buf += ' ';
      if (sharp_ && (space_ || i == 0)) {
        buf += '0';
        buf += upper ? 'X' : 'x';
      }
      unsigned char c = static_cast<unsigned char>(s[i]);
      buf += digits[c >> 4];
      buf += digits[c & 0xF];
    }
  }
  Pad(buf);
}

void Printer::FmtQ(std::string_view s) {
  // Cut before quoting, so the closing quote is kept and no escape is split.
  if (prec_present_) s = TruncateRunes(s, static_cast<size_t>(prec_));
  std::string q;
  if (sharp_ && CanBackquote(s)) {
    q.reserve(s.size() + 2);
    q += '`';
    q += s;
    q += '`';
  } else {
    QuoteTo(s, plus_, &q);
  }
  Pad(q);
}

void Printer::FmtString(std::string_view s, char32_t verb, const Value& v) {
  switch (verb) {
    case 'v':
      // Printf has moved '#' into sharp_v_ by this point, so sharp_ is off and FmtQ uses double
      // quotes, not backquotes.
      if (sharp_v_) {
        FmtQ(s);
        return;
      }
      [[fallthrough]];
    case 's':
      if (prec_present_) s = TruncateRunes(s, static_cast<size_t>(prec_));
      Pad(s);
      return;
    case 'x':
    case 'X':
      FmtSx(s, verb == 'X');
      return;
    case 'q':
      FmtQ(s);
      return;
    default:
      BadVerb(verb, &v);
  }
}

void Printer::FmtPointer(const void* p, char32_t verb, const Value& v) {
  uint64_t u = reinterpret_cast<uintptr_t>(p);
  if (verb == 'v' && sharp_v_) {
    // (*T)(nil) or (*T)(0x...), never padded.
    out_ += '(';
    out_ += v.type()->name;
    out_ += ")(";
    if (u == 0) {
      out_ += "nil";
    } else {
      out_ += "0x";
      AppendUnsigned(u, 16, false, &out_);
    }
    out_ += ')';
    return;
  }
  // A null address is "<nil>" under %v but 0x0 under %p.
  switch (verb) {
    case 'v':
      if (u == 0) {
        Pad("<nil>");
        return;
      }
      [[fallthrough]];
    case 'p': {
      std::string s = "0x";
      AppendUnsigned(u, 16, false, &s);
      Pad(s);
      return;
    }
    case 'b':
    case 'o':
    case 'd':
    case 'x':
    case 'X': {
      bool saved = sharp_;
      // For addresses '#' works the other way round: %x writes 0xff and %#x writes ff. The flag is
      // restored because the elements that follow share it.
      if (verb == 'x' || verb == 'X') sharp_ = !sharp_;
      FmtInteger(u, false, verb, v);
      sharp_ = saved;
      return;
    }
    default:
      BadVerb(verb, &v);
  }
}

bool Printer::HandleMethods(const Value& v, char32_t verb) {
  // Returns true when the value has been printed, and false to let the caller print its structure.
  if (erroring_) return false;
  if (sharp_v_) {
    // %#v: a GoString method's text.
    Value recv;
    const Method* m = v.IsValid() && !v.IsNil() ? v.FindMethod("GoString", &recv) : nullptr;
    // %#v never falls back to Error() or String(), so a value that has only those is shown by its
    // structure.
    if (m == nullptr || !m->params.empty() || m->call == nullptr) return false;
    CallResult r = recv.Call(*m, {});
    // A failed call or a result that is not text writes nothing, so structural printing can still
    // take over.
    if (r.err || r.value.kind() != Kind::kString) return false;
    Pad(r.value.AsString());
    return true;
  }
  if (!IsStringVerb(verb)) return false;
  // There is no object to call the method on. Nil pointers without a text form return false and
  // are printed as addresses by PrintValue.
  if (v.kind() == Kind::kNil) {
    // A method called on a nil pointer prints <nil>, never padded.
    if (v.type() == &kNilType || !HasTextForm(v)) return false;
    out_ += "<nil>";
    return true;
  }
  std::string text;
  if (!v.AppendTextForm(&text)) return false;
  // The text is formatted under the original verb, so width, precision, quoting and hex apply to
  // it as to any string.
  FmtString(text, verb, v);
  return true;
}

void Printer::PrintArg(const Value& v, char32_t verb) {
  if (!v.IsValid() || v.type() == &kNilType) {
    if (verb == 'T' || verb == 'v') {
      Pad("<nil>");
    } else {
      BadVerb(verb, nullptr);
    }
    return;
  }
  // %T and %p are answered before methods are tried, so a String() method cannot change them.
  if (verb == 'T') {
    Pad(v.type()->name);
    return;
  }
  if (verb == 'p') {
    // Only these kinds have an address to show; scalars, strings, errors and times get the bad
    // verb marker.
    switch (v.kind()) {
      case Kind::kRecord:
      case Kind::kList:
      case Kind::kMap:
      case Kind::kFunc:
      case Kind::kNil:
        FmtPointer(v.kind() == Kind::kNil ? nullptr : v.Object(), 'p', v);
        return;
      default:
        BadVerb(verb, &v);
        return;
    }
  }
  // Plain builtin types skip the method lookup.
  if (!IsBuiltin(v.type()) && HandleMethods(v, verb)) return;
  PrintValue(v, verb, 0, true);
}

void Printer::PrintValue(const Value& v, char32_t verb, int depth, bool exported) {
  // The argument itself had its chance in PrintArg, so methods are tried here only for nested
  // values, and not under a hidden field.
  if (depth > 0 && exported && v.IsValid() && HandleMethods(v, verb)) return;
  switch (v.kind()) {
    case Kind::kInvalid:
    case Kind::kNil:
      if (v.kind() == Kind::kInvalid && depth == 0) {
        out_ += "<invalid reflect.Value>";
      } else if (v.kind() == Kind::kInvalid || v.type() == &kNilType) {
        // A nil element of a list or map prints as nil with every verb.
        if (sharp_v_) {
          out_ += "interface {}(nil)";
        } else if (verb == 'v' || depth > 0) {
          out_ += "<nil>";
        } else {
          BadVerb(verb, nullptr);
        }
      } else {
        // A nil that has a type prints as a null address, so %#v can still name the type.
        FmtPointer(nullptr, verb, v);
      }
      return;
    case Kind::kBool:
      FmtBool(v.AsBool(), verb, v);
      return;
    case Kind::kInt: {
      int64_t i = v.AsInt();
      // Negated as an unsigned number, because negating the smallest int64 directly would
      // overflow.
      uint64_t u = i < 0 ? ~static_cast<uint64_t>(i) + 1 : static_cast<uint64_t>(i);
      FmtInteger(u, i < 0, verb, v);
      return;
    }
    case Kind::kFloat:
      FmtFloat(v.AsFloat(), verb, v);
      return;
    case Kind::kComplex:
      FmtComplex(v, verb);
      return;
    case Kind::kString:
      FmtString(v.AsString(), verb, v);
      return;
    case Kind::kMap: {
      // %#v: map[string]interface {}{"k":v, ...}
      if (sharp_v_) {
        out_ += v.type()->name;
        out_ += '{';
      } else {
        out_ += "map[";
      }
      bool first = true;
      v.ForEachEntry([&](std::string_view key, const Value& val) {
        if (!first) out_ += sharp_v_ ? ", " : " ";
        first = false;
        // Keys are printed with the same verb as the values, so %q quotes both, and %d marks each
        // text key as a bad verb.
        PrintValue(Value::String(key), verb, depth + 1, true);
        out_ += ':';
        PrintValue(val, verb, depth + 1, true);
      });
      out_ += sharp_v_ ? '}' : ']';
      return;
    }
    case Kind::kList: {
      if ((verb == 's' || verb == 'q' || verb == 'x' || verb == 'X') && IsByteList(v)) {
        // Bytes print as their text.
        FmtString(ByteListText(v), verb, v);
        return;
      }
      // %#v: []interface {}{1, "x"}, and a nil list []string(nil)
      if (sharp_v_) {
        out_ += v.type()->name;
        if (v.IsNilList()) {
          out_ += "(nil)";
          return;
        }
        out_ += '{';
      } else {
        out_ += '[';
      }
      size_t n = v.Len();
      for (size_t i = 0; i < n; ++i) {
        if (i) out_ += sharp_v_ ? ", " : " ";
        PrintValue(v.At(i), verb, depth + 1, true);
      }
      out_ += sharp_v_ ? '}' : ']';
      return;
    }
    case Kind::kRecord: {
      // Below the top level a reference prints as its address. This also ends the recursion when
      // records refer to each other.
      if (v.type()->pointer && depth > 0) {
        FmtPointer(v.Object(), verb, v);
        return;
      }
      if (v.type()->pointer) out_ += '&';
      if (sharp_v_) {
        // Go syntax: &pkg.T{Name:value, ...}, the reference's '*' dropped.
        std::string_view name = v.type()->name;
        if (v.type()->pointer && !name.empty() && name[0] == '*') name.remove_prefix(1);
        out_ += name;
      }
      out_ += '{';
      bool first = true;
      for (const Field& f : v.type()->fields) {
        if (!first) out_ += sharp_v_ ? ", " : " ";
        first = false;
        if (plus_v_ || sharp_v_) {
          out_ += f.name;
          out_ += ':';
        }
        // Once a hidden field is passed, the flag stays false for the records nested in it.
        PrintValue(v.FieldValue(f), verb, depth + 1, exported && !f.hidden);
      }
      out_ += '}';
      return;
    }
    case Kind::kError:
      // The address of the error's text serves as its pointer.
      if (depth > 0 && v.type()->pointer) {
        FmtPointer(v.AsString().data(), verb, v);
        return;
      }
      // An error printed without its Error() method: the record behind it.
      out_ += v.type()->pointer ? "&{" : "{";
      // Wrapped as a plain string so that a bad verb reports a string and not the error's type.
      FmtString(v.AsString(), verb, Value::String(v.AsString()));
      out_ += '}';
      return;
    case Kind::kTime: {
      std::string text;
      if (v.AppendTextForm(&text)) {
        // Formatted as 'v' whatever the verb, so %d on a time prints its text instead of a bad
        // verb marker.
        FmtString(text, 'v', v);
      } else {
        out_ += '{';
        out_ += v.type()->name;
        out_ += '}';
      }
      return;
    }
    case Kind::kFunc:
      FmtPointer(v.Object(), verb, v);
      return;
  }
}

// Parses a decimal number at format[i..]; returns false (and i at the end
// of the format) when it is too large.
bool ParseNum(std::string_view format, size_t* i, int* num, bool* present) {
  *num = 0;
  *present = false;
  while (*i < format.size() && format[*i] >= '0' && format[*i] <= '9') {
    // Tested before another digit is added, so num never passes 10000009 and cannot overflow. A
    // longer number moves i to the end, which makes Printf report a missing verb.
    if (*num > kMaxNum) {
      *i = format.size();
      *present = false;
      return false;
    }
    *num = *num * 10 + (format[*i] - '0');
    *present = true;
    ++*i;
  }
  return true;
}

void Printer::Printf(std::string_view format, std::span<const Value> args) {
  size_t end = format.size();
  // The next argument to use; an explicit index moves it, and later directives continue from
  // there.
  size_t arg_num = 0;
  bool reordered = false;
  size_t i = 0;

  // An explicit argument index [n] at format[i]: sets arg_num.
  auto arg_number = [&](bool* good_arg_num) -> bool {
    if (i >= end || format[i] != '[') return false;
    reordered = true;
    size_t close = format.find(']', i + 1);
    if (close == std::string_view::npos) {
      // No closing bracket: the index is bad; skip the '['.
      ++i;
      *good_arg_num = false;
      return false;
    }
    size_t j = i + 1;
    int n = 0;
    bool present = false;
    bool ok = ParseNum(format.substr(0, close), &j, &n, &present) && present && j == close;
    i = close + 1;
    // Indexes count from 1. One that is well formed but out of range still returns true, yet
    // clears good_arg_num, so %[2]d with a single argument ends as %!d(BADINDEX).
    if (ok && n >= 1 && static_cast<size_t>(n) <= args.size()) {
      arg_num = static_cast<size_t>(n - 1);
      return true;
    }
    *good_arg_num = false;
    return ok;
  };
  // An integer argument for '*'.
  auto int_from_arg = [&](int* num) -> bool {
    bool is_int = false;
    *num = 0;
    if (arg_num < args.size()) {
      const Value& a = args[arg_num];
      if (a.kind() == Kind::kInt) {
        int64_t n = a.AsInt();
        if (n >= -kMaxNum && n <= kMaxNum) {
          *num = static_cast<int>(n);
          is_int = true;
        }
      }
      // The argument is used up even when it is no usable integer, so the verb takes the one after
      // it.
      ++arg_num;
    }
    return is_int;
  };

  while (i < end) {
    size_t last = i;
    while (i < end && format[i] != '%') ++i;
    out_.append(format.substr(last, i - last));
    if (i >= end) break;
    ++i;  // the '%'
    // Without this, the flags, width and precision of the previous directive would leak into this
    // one.
    ClearFlags();
    for (; i < end; ++i) {
      char c = format[i];
      if (c == '#') {
        sharp_ = true;
      } else if (c == '0') {
        // '-' wins over '0' in either order, since zeros on the right would change a number.
        zero_ = !minus_;
      } else if (c == '+') {
        plus_ = true;
      } else if (c == '-') {
        minus_ = true;
        zero_ = false;
      } else if (c == ' ') {
        space_ = true;
      } else {
        break;
      }
    }
    bool good_arg_num = true;
    // after_index is true while an index has been read and nothing has used it yet. An index may
    // stand before a '*' or directly before the verb.
    bool after_index = arg_number(&good_arg_num);

    // Width.
    if (i < end && format[i] == '*') {
      ++i;
      wid_present_ = int_from_arg(&wid_);
      if (!wid_present_) out_ += "%!(BADWIDTH)";
      // A negative width argument means left-justified: -5 and 42 under %*d give "42" and three
      // spaces.
      if (wid_ < 0) {
        wid_ = -wid_;
        minus_ = true;
        zero_ = false;
      }
      after_index = false;
    } else {
      ParseNum(format, &i, &wid_, &wid_present_);
      // An index must be followed by '*' or the verb, so a literal width after it, as in %[1]5d,
      // makes it bad.
      if (after_index && wid_present_) good_arg_num = false;
    }

    // Precision.
    // A '.' that ends the format is the verb, not a precision.
    if (i + 1 < end && format[i] == '.') {
      ++i;
      // The same holds for a '.' right after an index.
      if (after_index) good_arg_num = false;
      after_index = arg_number(&good_arg_num);
      if (i < end && format[i] == '*') {
        ++i;
        prec_present_ = int_from_arg(&prec_);
        // A negative precision argument is dropped and reported, unlike a negative width.
        if (prec_ < 0) {
          prec_ = 0;
          prec_present_ = false;
        }
        if (!prec_present_) out_ += "%!(BADPREC)";
        after_index = false;
      } else {
        ParseNum(format, &i, &prec_, &prec_present_);
        // A bare point means precision 0, so %.f prints no decimals.
        if (!prec_present_) {
          prec_ = 0;
          prec_present_ = true;
        }
      }
    }
    // Skipped when an index is already waiting for the verb, so two in a row are not accepted.
    if (!after_index) after_index = arg_number(&good_arg_num);

    if (i >= end) {
      out_ += "%!(NOVERB)";
      break;
    }
    DecodedRune d = DecodeRune(format, i);
    char32_t verb = d.rune;
    i += d.size;

    // Handled before the index and argument checks, so %% takes no argument and reports no bad
    // index.
    if (verb == '%') {
      out_ += '%';
      continue;
    }
    if (!good_arg_num) {
      out_ += "%!";
      AppendRune(verb, &out_);
      out_ += "(BADINDEX)";
      continue;
    }
    if (arg_num >= args.size()) {
      out_ += "%!";
      AppendRune(verb, &out_);
      out_ += "(MISSING)";
      continue;
    }
    // Moved only once the verb is known, since '#' and '+' keep their ordinary meaning for other
    // verbs.
    if (verb == 'v') {
      if (sharp_) {
        sharp_ = false;
        sharp_v_ = true;
      }
      if (plus_) {
        plus_ = false;
        plus_v_ = true;
      }
    }
    PrintArg(args[arg_num], verb);
    ++arg_num;
  }

  // Leftover arguments are reported only if no index was used, because an indexed format may skip
  // some deliberately. The format "a" with a uint8 of 97 gives a%!(EXTRA uint8=97).
  if (!reordered && arg_num < args.size()) {
    ClearFlags();
    out_ += "%!(EXTRA ";
    for (size_t k = arg_num; k < args.size(); ++k) {
      if (k > arg_num) out_ += ", ";
      const Value& a = args[k];
      if (!a.IsValid() || a.type() == &kNilType) {
        out_ += "<nil>";
      } else {
        out_ += a.type()->name;
        out_ += '=';
        PrintArg(a, 'v');
      }
    }
    out_ += ')';
  }
}

void Printer::Print(std::span<const Value> args, bool ln) {
  bool prev_string = false;
  for (size_t k = 0; k < args.size(); ++k) {
    bool is_string = args[k].kind() == Kind::kString;
    // Without `ln`, a space goes only between two operands that are both not strings: 1 and 2 give
    // "1 2", while "a" and 1 give "a1".
    if (k > 0 && (ln || (!is_string && !prev_string))) out_ += ' ';
    ClearFlags();
    PrintArg(args[k], 'v');
    prev_string = is_string;
  }
  if (ln) out_ += '\n';
}

}  // namespace

void AppendValue(const Value& v, std::string* out) {
  // Texts are by far the most common operand: no formatter needed.
  if (v.type() == &kStringType) {
    out->append(v.AsString());
    return;
  }
  Printer(out).Arg(v, 'v');
}

void AppendValuePlus(const Value& v, std::string* out) {
  Printer p(out);
  p.SetPlusV();
  p.Arg(v, 'v');
}

void AppendPrintf(std::string_view format, std::span<const Value> args, std::string* out) {
  Printer(out).Printf(format, args);
}

std::string Sprintf(std::string_view format, std::span<const Value> args) {
  std::string out;
  AppendPrintf(format, args, &out);
  return out;
}

std::string Sprintf(std::string_view format, std::initializer_list<Value> args) {
  // The span only views the list's elements, which live until the caller's full expression ends,
  // so nothing may keep it after the call.
  return Sprintf(format, std::span<const Value>(args.begin(), args.size()));
}

void AppendPrint(std::span<const Value> args, std::string* out) { Printer(out).Print(args, false); }

std::string Sprint(std::span<const Value> args) {
  std::string out;
  AppendPrint(args, &out);
  return out;
}

std::string Sprint(std::initializer_list<Value> args) {
  return Sprint(std::span<const Value>(args.begin(), args.size()));
}

void AppendPrintln(std::span<const Value> args, std::string* out) { Printer(out).Print(args, true); }

std::string Sprintln(std::span<const Value> args) {
  std::string out;
  AppendPrintln(args, &out);
  return out;
}

void AppendFloat(double d, char fmt, int prec, std::string* out) {
  // NaN and infinities are settled first, because the digit code below expects a finite number.
  if (std::isnan(d)) {
    *out += "NaN";
    return;
  }
  if (std::isinf(d)) {
    *out += d > 0 ? "+Inf" : "-Inf";
    return;
  }
  // Taken from the sign bit so that negative zero keeps its minus; the layout code then sees only
  // the absolute value.
  if (std::signbit(d)) *out += '-';
  AppendAbsFloat(std::fabs(d), fmt, prec, false, out);
}

}  // namespace platform
