#include "platform/layout.h"
#include "platform/ascii.h"

#include <limits>

namespace platform {

namespace {

// The elements a layout can name.
enum class Elem : uint8_t {
  kNone,  // end of layout
  kLongMonth,
  kMonth,
  kNumMonth,
  kZeroMonth,
  kLongWeekDay,
  kWeekDay,
  kDay,
  kUnderDay,
  kZeroDay,
  kUnderYearDay,
  kZeroYearDay,
  kHour,
  kHour12,
  kZeroHour12,
  kMinute,
  kZeroMinute,
  kSecond,
  kZeroSecond,
  kLongYear,
  kYear,
  kPM,
  kpm,
  kTZ,
  kISO8601TZ,
  kISO8601SecondsTZ,
  kISO8601ShortTZ,
  kISO8601ColonTZ,
  kISO8601ColonSecondsTZ,
  kNumTZ,
  kNumSecondsTZ,
  kNumShortTZ,
  kNumColonTZ,
  kNumColonSecondsTZ,
  kFracSecond0,
  kFracSecond9,
};

// One step through a layout: literal text layout[pos, elem_begin), then the
// element layout[elem_begin, elem_end).
struct Chunk {
  size_t elem_begin = 0;
  size_t elem_end = 0;
  Elem elem = Elem::kNone;
  int frac_digits = 0;  // for fractions: the digit count
  char frac_sep = '.';  // for fractions: '.' or ','
};

bool IsDigitAt(std::string_view s, size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; }
bool IsLowerAt(std::string_view s, size_t i) { return i < s.size() && s[i] >= 'a' && s[i] <= 'z'; }
bool HasAt(std::string_view s, size_t i, std::string_view what) {
  if (i > s.size() || s.size() - i < what.size()) return false;
  for (size_t k = 0; k < what.size(); k++) {
    if (s[i + k] != what[k]) return false;
  }
  return true;
}

// Finds the next element of layout at or after pos.
Chunk NextChunk(std::string_view layout, size_t pos) {
  Chunk c;
  auto found = [&](size_t begin, size_t len, Elem e) {
    c.elem_begin = begin;
    c.elem_end = begin + len;
    c.elem = e;
    return c;
  };
  // The zone offset elements, longest first, after a '-' or a 'Z'.
  static constexpr std::string_view kOffsets[5] = {"070000", "07:00:00", "0700", "07:00", "07"};
  static constexpr Elem kNumOffsets[5] = {Elem::kNumSecondsTZ, Elem::kNumColonSecondsTZ, Elem::kNumTZ,
                                          Elem::kNumColonTZ, Elem::kNumShortTZ};
  static constexpr Elem kISOOffsets[5] = {Elem::kISO8601SecondsTZ, Elem::kISO8601ColonSecondsTZ, Elem::kISO8601TZ,
                                          Elem::kISO8601ColonTZ, Elem::kISO8601ShortTZ};
  static constexpr Elem kZeroPadded[6] = {Elem::kZeroMonth,  Elem::kZeroDay,    Elem::kZeroHour12,
                                          Elem::kZeroMinute, Elem::kZeroSecond, Elem::kYear};
  for (size_t i = pos; i < layout.size(); i++) {
    switch (layout[i]) {
      case 'J':
        if (HasAt(layout, i, "Jan")) {
          if (HasAt(layout, i, "January")) return found(i, 7, Elem::kLongMonth);
          if (!IsLowerAt(layout, i + 3)) return found(i, 3, Elem::kMonth);
        }
        break;
      case 'M':
        if (HasAt(layout, i, "Mon")) {
          if (HasAt(layout, i, "Monday")) return found(i, 6, Elem::kLongWeekDay);
          if (!IsLowerAt(layout, i + 3)) return found(i, 3, Elem::kWeekDay);
        }
        if (HasAt(layout, i, "MST")) return found(i, 3, Elem::kTZ);
        break;
      case '0':
        if (i + 1 < layout.size() && layout[i + 1] >= '1' && layout[i + 1] <= '6') {
          return found(i, 2, kZeroPadded[layout[i + 1] - '1']);
        }
        if (HasAt(layout, i, "002")) return found(i, 3, Elem::kZeroYearDay);
        break;
      case '1':
        if (HasAt(layout, i, "15")) return found(i, 2, Elem::kHour);
        return found(i, 1, Elem::kNumMonth);
      case '2':
        if (HasAt(layout, i, "2006")) return found(i, 4, Elem::kLongYear);
        return found(i, 1, Elem::kDay);
      case '_':
        if (HasAt(layout, i, "_2")) {
          // "_2006" is a literal underscore before a four-digit year.
          if (HasAt(layout, i + 1, "2006")) return found(i + 1, 4, Elem::kLongYear);
          return found(i, 2, Elem::kUnderDay);
        }
        if (HasAt(layout, i, "__2")) return found(i, 3, Elem::kUnderYearDay);
        break;
      case '3':
        return found(i, 1, Elem::kHour12);
      case '4':
        return found(i, 1, Elem::kMinute);
      case '5':
        return found(i, 1, Elem::kSecond);
      case 'P':
        if (HasAt(layout, i, "PM")) return found(i, 2, Elem::kPM);
        break;
      case 'p':
        if (HasAt(layout, i, "pm")) return found(i, 2, Elem::kpm);
        break;
      case '-':
      case 'Z':
        for (int k = 0; k < 5; k++) {
          if (HasAt(layout, i + 1, kOffsets[k])) {
            return found(i, 1 + kOffsets[k].size(), layout[i] == '-' ? kNumOffsets[k] : kISOOffsets[k]);
          }
        }
        break;
      case '.':
      case ',':
        // A run of 0s or 9s after the separator is a fraction of a second,
        // unless more digits follow the run.
        if (i + 1 < layout.size() && (layout[i + 1] == '0' || layout[i + 1] == '9')) {
          char digit = layout[i + 1];
          size_t j = i + 1;
          while (j < layout.size() && layout[j] == digit) j++;
          if (!IsDigitAt(layout, j)) {
            found(i, j - i, digit == '0' ? Elem::kFracSecond0 : Elem::kFracSecond9);
            // The count is kept in 12 bits.
            c.frac_digits = static_cast<int>((j - i - 1) & 0xfff);
            c.frac_sep = layout[i];
            return c;
          }
        }
        break;
      default:
        break;
    }
  }
  c.elem_begin = c.elem_end = layout.size();
  return c;
}

constexpr std::string_view kLongMonthNames[12] = {"January",   "February", "March",    "April",
                                                  "May",       "June",     "July",     "August",
                                                  "September", "October",  "November", "December"};
constexpr std::string_view kLongDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};

// Appends x in decimal, zero-padded to width digits (a minus sign first).
void AppendInt(int64_t x, int width, std::string* out) {
  uint64_t u = x < 0 ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x);
  char buf[32];  // 20 digits, a sign and padding to a width of at most 4
  char* end = buf + sizeof buf;
  char* p = end;
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  while (end - p < width) *--p = '0';
  if (x < 0) *--p = '-';
  out->append(p, static_cast<size_t>(end - p));
}

void AppendOffset(Elem e, int32_t offset, std::string* out) {
  bool iso = e == Elem::kISO8601TZ || e == Elem::kISO8601SecondsTZ || e == Elem::kISO8601ShortTZ ||
             e == Elem::kISO8601ColonTZ || e == Elem::kISO8601ColonSecondsTZ;
  if (iso && offset == 0) {
    out->push_back('Z');
    return;
  }
  // Minutes truncate toward zero, so an offset of a few seconds west shows
  // as "+00" with a negative seconds part.
  int32_t zone = offset / 60;
  int32_t abs_offset = offset;
  if (zone < 0) {
    out->push_back('-');
    zone = -zone;
    abs_offset = -abs_offset;
  } else {
    out->push_back('+');
  }
  AppendInt(zone / 60, 2, out);
  bool colon = e == Elem::kISO8601ColonTZ || e == Elem::kNumColonTZ || e == Elem::kISO8601ColonSecondsTZ ||
               e == Elem::kNumColonSecondsTZ;
  if (colon) out->push_back(':');
  if (e != Elem::kNumShortTZ && e != Elem::kISO8601ShortTZ) AppendInt(zone % 60, 2, out);
  if (e == Elem::kISO8601SecondsTZ || e == Elem::kNumSecondsTZ || e == Elem::kISO8601ColonSecondsTZ ||
      e == Elem::kNumColonSecondsTZ) {
    if (colon) out->push_back(':');
    AppendInt(abs_offset % 60, 2, out);
  }
}

void AppendFraction(int32_t nsec, int digits, char sep, bool trim, std::string* out) {
  char buf[9];
  uint32_t u = static_cast<uint32_t>(nsec);
  for (int k = 8; k >= 0; k--) {
    buf[k] = static_cast<char>('0' + u % 10);
    u /= 10;
  }
  int n = digits > 9 ? 9 : digits;
  if (trim) {
    while (n > 0 && buf[n - 1] == '0') n--;
    if (n == 0) return;
  }
  out->push_back(sep);
  out->append(buf, n);
}

}  // namespace

void AppendTimeFormat(const Time& t, std::string_view layout, std::string* out) {
  CivilFields f = t.Fields();
  size_t pos = 0;
  while (true) {
    Chunk c = NextChunk(layout, pos);
    out->append(layout.substr(pos, c.elem_begin - pos));
    if (c.elem == Elem::kNone) break;
    pos = c.elem_end;
    switch (c.elem) {
      case Elem::kNone:
        break;
      case Elem::kYear: {
        int64_t y = f.year < 0 ? -f.year : f.year;
        AppendInt(y % 100, 2, out);
        break;
      }
      case Elem::kLongYear:
        AppendInt(f.year, 4, out);
        break;
      case Elem::kMonth:
        out->append(kLongMonthNames[f.month - 1].substr(0, 3));
        break;
      case Elem::kLongMonth:
        out->append(kLongMonthNames[f.month - 1]);
        break;
      case Elem::kNumMonth:
        AppendInt(f.month, 0, out);
        break;
      case Elem::kZeroMonth:
        AppendInt(f.month, 2, out);
        break;
      case Elem::kWeekDay:
        out->append(kLongDayNames[f.weekday].substr(0, 3));
        break;
      case Elem::kLongWeekDay:
        out->append(kLongDayNames[f.weekday]);
        break;
      case Elem::kDay:
        AppendInt(f.day, 0, out);
        break;
      case Elem::kUnderDay:
        if (f.day < 10) out->push_back(' ');
        AppendInt(f.day, 0, out);
        break;
      case Elem::kZeroDay:
        AppendInt(f.day, 2, out);
        break;
      case Elem::kUnderYearDay:
        if (f.yday < 100) out->push_back(' ');
        if (f.yday < 10) out->push_back(' ');
        AppendInt(f.yday, 0, out);
        break;
      case Elem::kZeroYearDay:
        AppendInt(f.yday, 3, out);
        break;
      case Elem::kHour:
        AppendInt(f.hour, 2, out);
        break;
      case Elem::kHour12:
      case Elem::kZeroHour12: {
        int hr = f.hour % 12;
        if (hr == 0) hr = 12;
        AppendInt(hr, c.elem == Elem::kZeroHour12 ? 2 : 0, out);
        break;
      }
      case Elem::kMinute:
        AppendInt(f.minute, 0, out);
        break;
      case Elem::kZeroMinute:
        AppendInt(f.minute, 2, out);
        break;
      case Elem::kSecond:
        AppendInt(f.second, 0, out);
        break;
      case Elem::kZeroSecond:
        AppendInt(f.second, 2, out);
        break;
      case Elem::kPM:
        out->append(f.hour >= 12 ? "PM" : "AM");
        break;
      case Elem::kpm:
        out->append(f.hour >= 12 ? "pm" : "am");
        break;
      case Elem::kTZ: {
        std::string_view name = t.ZoneName();
        if (!name.empty()) {
          out->append(name);
          break;
        }
        // An unnamed zone shows its offset, -0700 style.
        int32_t zone = t.ZoneOffset() / 60;
        if (zone < 0) {
          out->push_back('-');
          zone = -zone;
        } else {
          out->push_back('+');
        }
        AppendInt(zone / 60, 2, out);
        AppendInt(zone % 60, 2, out);
        break;
      }
      case Elem::kFracSecond0:
      case Elem::kFracSecond9:
        AppendFraction(t.Nanosecond(), c.frac_digits, c.frac_sep, c.elem == Elem::kFracSecond9, out);
        break;
      default:
        AppendOffset(c.elem, t.ZoneOffset(), out);
        break;
    }
  }
}

std::string FormatTime(const Time& t, std::string_view layout) {
  std::string out;
  out.reserve(layout.size() + 16);
  AppendTimeFormat(t, layout, &out);
  return out;
}

namespace {

// Quotes a text for a parse error: bytes outside printable
// ASCII as \xNN, quotation marks and backslashes escaped.
void AppendQuoted(std::string_view s, std::string* out) {
  out->push_back('"');
  for (char ch : s) {
    unsigned char b = static_cast<unsigned char>(ch);
    if (b >= 0x80 || b < 0x20) {
      out->append("\\x");
      out->push_back(kLowerHexDigits[b >> 4]);
      out->push_back(kLowerHexDigits[b & 0xf]);
    } else {
      if (b == '"' || b == '\\') out->push_back('\\');
      out->push_back(ch);
    }
  }
  out->push_back('"');
}

// parsing time "<value>" as "<layout>": cannot parse "<rest>" as "<elem>"
util::Error CannotParse(std::string_view layout, std::string_view value, std::string_view rest, std::string_view elem) {
  std::string msg = "parsing time ";
  AppendQuoted(value, &msg);
  msg.append(" as ");
  AppendQuoted(layout, &msg);
  msg.append(": cannot parse ");
  AppendQuoted(rest, &msg);
  msg.append(" as ");
  AppendQuoted(elem, &msg);
  return util::Error::New(std::move(msg));
}

// parsing time "<value>"<what>
util::Error ParseFailure(std::string_view value, std::string_view what, std::string_view extra = {}) {
  std::string msg = "parsing time ";
  AppendQuoted(value, &msg);
  msg.append(what);
  if (!extra.empty()) AppendQuoted(extra, &msg);
  return util::Error::New(std::move(msg));
}

// A signed decimal as numbers inside values are read: an optional
// sign, then digits only (none at all reads as 0). False on anything else.
bool ParseSigned(std::string_view s, int64_t* out) {
  bool neg = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  int64_t x = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return false;
    if (x > (std::numeric_limits<int64_t>::max() - 9) / 10) return false;
    x = x * 10 + (ch - '0');
  }
  *out = neg ? -x : x;
  return true;
}

// One or two digits (exactly two when fixed). Leaves s unchanged and sets
// *out to 0 on failure.
bool GetNum(std::string_view& s, bool fixed, int* out) {
  *out = 0;
  if (!IsDigitAt(s, 0)) return false;
  if (!IsDigitAt(s, 1)) {
    if (fixed) return false;
    *out = s[0] - '0';
    s.remove_prefix(1);
    return true;
  }
  *out = (s[0] - '0') * 10 + (s[1] - '0');
  s.remove_prefix(2);
  return true;
}

// One to three digits (exactly three when fixed).
bool GetNum3(std::string_view& s, bool fixed, int* out) {
  *out = 0;
  int n = 0;
  size_t i = 0;
  for (; i < 3 && IsDigitAt(s, i); i++) n = n * 10 + (s[i] - '0');
  if (i == 0 || (fixed && i != 3)) return false;
  *out = n;
  s.remove_prefix(i);
  return true;
}

// A month or weekday name from names, in any letter case, or its first
// three letters when short.
bool LookupName(std::string_view& s, const std::string_view* names, int count, bool short_names, int* index) {
  for (int i = 0; i < count; i++) {
    std::string_view name = short_names ? names[i].substr(0, 3) : names[i];
    if (s.size() < name.size()) continue;
    bool match = true;
    for (size_t k = 0; k < name.size() && match; k++) {
      char a = s[k], b = name[k];
      if (a == b) continue;
      a |= 0x20;
      b |= 0x20;
      match = a == b && a >= 'a' && a <= 'z';
    }
    if (match) {
      *index = i;
      s.remove_prefix(name.size());
      return true;
    }
  }
  return false;
}

// Matches the literal text of a layout: a run of spaces in the layout
// matches any run of spaces in the value (even none at its end).
bool SkipLiteral(std::string_view& value, std::string_view prefix) {
  auto cut_spaces = [](std::string_view& s) {
    while (!s.empty() && s[0] == ' ') s.remove_prefix(1);
  };
  while (!prefix.empty()) {
    if (prefix[0] == ' ') {
      if (!value.empty() && value[0] != ' ') return false;
      cut_spaces(prefix);
      cut_spaces(value);
      continue;
    }
    if (value.empty() || value[0] != prefix[0]) return false;
    prefix.remove_prefix(1);
    value.remove_prefix(1);
  }
  return true;
}

// The length of a signed hour offset ("+3", "-10") at the start of s, 0 when
// there is none or it is beyond 23 hours.
size_t SignedOffsetLen(std::string_view s) {
  if (s.empty() || (s[0] != '-' && s[0] != '+')) return 0;
  size_t i = 1;
  uint64_t x = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; i++) {
    if (x > 23) continue;  // already too large; keep scanning the digits
    x = x * 10 + static_cast<uint64_t>(s[i] - '0');
  }
  if (i == 1 || x > 23) return 0;
  return i;
}

// The length of a zone abbreviation at the start of s: three upper-case
// letters, four or five ending in T (or "WITA", "ChST", "MeST"), "GMT" with
// an optional hour offset, or a signed hour offset such as "+03".
size_t ZoneNameLen(std::string_view s) {
  if (s.size() < 3) return 0;
  if (s.size() >= 4 && (s.substr(0, 4) == "ChST" || s.substr(0, 4) == "MeST")) return 4;
  if (s.substr(0, 3) == "GMT") return 3 + SignedOffsetLen(s.substr(3));
  if (s[0] == '+' || s[0] == '-') return SignedOffsetLen(s);
  size_t upper = 0;
  while (upper < 6 && upper < s.size() && s[upper] >= 'A' && s[upper] <= 'Z') upper++;
  switch (upper) {
    case 3:
      return 3;
    case 4:
      return s[3] == 'T' || s.substr(0, 4) == "WITA" ? 4 : 0;
    case 5:
      return s[4] == 'T' ? 5 : 0;
    default:
      return 0;
  }
}

bool IsFraction(Elem e) { return e == Elem::kFracSecond0 || e == Elem::kFracSecond9; }

// The fraction of a second in s[0, n): a '.' or ',' and digits, of which
// the first nine count. Sets *range when the digits read as negative.
bool ParseNanos(std::string_view s, size_t n, int32_t* nsec, bool* range) {
  if (s.empty() || (s[0] != '.' && s[0] != ',')) return false;
  if (n > 10) n = 10;
  int64_t ns = 0;
  if (!ParseSigned(s.substr(1, n - 1), &ns)) return false;
  if (ns < 0) {
    *range = true;
    return true;
  }
  for (size_t i = n; i < 10; i++) ns *= 10;
  *nsec = static_cast<int32_t>(ns);
  return true;
}

// The offset of a numeric zone element at the start of value; advances value
// past what the element covers once its length fits.
bool ParseOffset(std::string_view& value, Elem e, int32_t* offset) {
  std::string_view sign, hh, mm, ss = "00";
  switch (e) {
    case Elem::kISO8601ColonTZ:
    case Elem::kNumColonTZ:
      if (value.size() < 6 || value[3] != ':') return false;
      sign = value.substr(0, 1), hh = value.substr(1, 2), mm = value.substr(4, 2);
      value.remove_prefix(6);
      break;
    case Elem::kISO8601ShortTZ:
    case Elem::kNumShortTZ:
      if (value.size() < 3) return false;
      sign = value.substr(0, 1), hh = value.substr(1, 2), mm = "00";
      value.remove_prefix(3);
      break;
    case Elem::kISO8601ColonSecondsTZ:
    case Elem::kNumColonSecondsTZ:
      if (value.size() < 9 || value[3] != ':' || value[6] != ':') return false;
      sign = value.substr(0, 1), hh = value.substr(1, 2), mm = value.substr(4, 2), ss = value.substr(7, 2);
      value.remove_prefix(9);
      break;
    case Elem::kISO8601SecondsTZ:
    case Elem::kNumSecondsTZ:
      if (value.size() < 7) return false;
      sign = value.substr(0, 1), hh = value.substr(1, 2), mm = value.substr(3, 2), ss = value.substr(5, 2);
      value.remove_prefix(7);
      break;
    default:
      if (value.size() < 5) return false;
      sign = value.substr(0, 1), hh = value.substr(1, 2), mm = value.substr(3, 2);
      value.remove_prefix(5);
      break;
  }
  // Each part is read as a signed number ("+0" and "-5" pass), as the
  // platform reads them.
  int64_t h = 0, m = 0, s = 0;
  if (!ParseSigned(hh, &h) || !ParseSigned(mm, &m) || !ParseSigned(ss, &s)) return false;
  int32_t off = static_cast<int32_t>((h * 60 + m) * 60 + s);
  if (sign[0] == '-') {
    off = -off;
  } else if (sign[0] != '+') {
    return false;
  }
  *offset = off;
  return true;
}

// The offset of the zone local uses under an abbreviation around an
// instant, if it uses it.
bool ZoneOffsetByName(const Zone& local, std::string_view name, int64_t unix_seconds, int32_t* offset) {
  if (local.IsLocal()) return LocalZoneOffsetByName(name, unix_seconds, offset);
  if (local.Name() != name) return false;
  *offset = local.Offset();
  return true;
}

Zone ZoneAt(const Zone& zone, int64_t unix_seconds) { return zone.IsLocal() ? Zone::LocalAt(unix_seconds) : zone; }

util::Result<Time> Parse(std::string_view layout, std::string_view value, Zone default_zone, Zone local) {
  const std::string_view full_layout = layout;
  const std::string_view full_value = value;
  int64_t year = 0;
  int month = -1, day = -1, yday = -1;
  int hour = 0, min = 0, sec = 0;
  int32_t nsec = 0;
  bool pm = false, am = false, utc = false;
  bool has_offset = false;
  int32_t zone_offset = 0;
  std::string_view zone_name;

  size_t pos = 0;
  while (true) {
    Chunk c = NextChunk(layout, pos);
    std::string_view prefix = layout.substr(pos, c.elem_begin - pos);
    if (!SkipLiteral(value, prefix)) return {Time(), CannotParse(full_layout, full_value, value, prefix)};
    if (c.elem == Elem::kNone) {
      if (!value.empty()) return {Time(), ParseFailure(full_value, ": extra text: ", value)};
      break;
    }
    std::string_view elem_text = layout.substr(c.elem_begin, c.elem_end - c.elem_begin);
    pos = c.elem_end;
    bool ok = true;
    const char* range = nullptr;
    switch (c.elem) {
      case Elem::kNone:
        break;
      case Elem::kYear: {
        int64_t y = 0;
        if (value.size() < 2 || !ParseSigned(value.substr(0, 2), &y)) {
          ok = false;
          break;
        }
        value.remove_prefix(2);
        year = y >= 69 ? y + 1900 : y + 2000;
        break;
      }
      case Elem::kLongYear: {
        if (value.size() < 4 || !IsDigitAt(value, 0)) {
          ok = false;
          break;
        }
        std::string_view p = value.substr(0, 4);
        value.remove_prefix(4);
        ok = ParseSigned(p, &year);
        break;
      }
      case Elem::kMonth:
      case Elem::kLongMonth: {
        int i = 0;
        ok = LookupName(value, kLongMonthNames, 12, c.elem == Elem::kMonth, &i);
        month = i + 1;
        break;
      }
      case Elem::kNumMonth:
      case Elem::kZeroMonth:
        ok = GetNum(value, c.elem == Elem::kZeroMonth, &month);
        if (ok && (month <= 0 || month > 12)) range = "month";
        break;
      case Elem::kWeekDay:
      case Elem::kLongWeekDay: {
        // Read and checked for form only: the date decides the weekday.
        int i = 0;
        ok = LookupName(value, kLongDayNames, 7, c.elem == Elem::kWeekDay, &i);
        break;
      }
      case Elem::kDay:
      case Elem::kUnderDay:
      case Elem::kZeroDay:
        // Any one- or two-digit day; the date is checked as a whole below.
        if (c.elem == Elem::kUnderDay && !value.empty() && value[0] == ' ') value.remove_prefix(1);
        ok = GetNum(value, c.elem == Elem::kZeroDay, &day);
        break;
      case Elem::kUnderYearDay:
      case Elem::kZeroYearDay:
        for (int i = 0; i < 2; i++) {
          if (c.elem == Elem::kUnderYearDay && !value.empty() && value[0] == ' ') value.remove_prefix(1);
        }
        ok = GetNum3(value, c.elem == Elem::kZeroYearDay, &yday);
        break;
      case Elem::kHour:
        ok = GetNum(value, false, &hour);
        if (hour < 0 || hour >= 24) range = "hour";
        break;
      case Elem::kHour12:
      case Elem::kZeroHour12:
        ok = GetNum(value, c.elem == Elem::kZeroHour12, &hour);
        if (hour < 0 || hour > 12) range = "hour";
        break;
      case Elem::kMinute:
      case Elem::kZeroMinute:
        ok = GetNum(value, c.elem == Elem::kZeroMinute, &min);
        if (min < 0 || min >= 60) range = "minute";
        break;
      case Elem::kSecond:
      case Elem::kZeroSecond: {
        ok = GetNum(value, c.elem == Elem::kZeroSecond, &sec);
        if (sec < 0 || sec >= 60) {
          range = "second";
          break;
        }
        // A fraction that the layout does not name is read here, unless the
        // layout's next element is a fraction, which then reads it. As on the
        // platform, a fraction in place of the seconds' digits is accepted
        // too (seconds 0).
        if (value.size() >= 2 && (value[0] == '.' || value[0] == ',') && IsDigitAt(value, 1)) {
          if (IsFraction(NextChunk(layout, pos).elem)) break;
          size_t n = 2;
          while (IsDigitAt(value, n)) n++;
          bool neg = false;
          ok = ParseNanos(value, n, &nsec, &neg);
          if (neg) range = "fractional second";
          value.remove_prefix(n);
        }
        break;
      }
      case Elem::kPM:
      case Elem::kpm: {
        if (value.size() < 2) {
          ok = false;
          break;
        }
        std::string_view p = value.substr(0, 2);
        value.remove_prefix(2);
        bool upper = c.elem == Elem::kPM;
        if (p == (upper ? "PM" : "pm")) {
          pm = true;
        } else if (p == (upper ? "AM" : "am")) {
          am = true;
        } else {
          ok = false;
        }
        break;
      }
      case Elem::kTZ: {
        if (value.substr(0, 3) == "UTC") {
          utc = true;
          value.remove_prefix(3);
          break;
        }
        size_t n = ZoneNameLen(value);
        if (n == 0) {
          ok = false;
          break;
        }
        zone_name = value.substr(0, n);
        value.remove_prefix(n);
        break;
      }
      case Elem::kFracSecond0: {
        size_t ndigit = 1 + static_cast<size_t>(c.frac_digits);
        if (value.size() < ndigit) {
          ok = false;
          break;
        }
        bool neg = false;
        ok = ParseNanos(value, ndigit, &nsec, &neg);
        if (neg) range = "fractional second";
        value.remove_prefix(ndigit);
        break;
      }
      case Elem::kFracSecond9: {
        // Optional: up to nine digits when the value has a fraction here.
        if (value.size() < 2 || (value[0] != '.' && value[0] != ',') || !IsDigitAt(value, 1)) break;
        size_t i = 0;
        while (i < 9 && IsDigitAt(value, i + 1)) i++;
        bool neg = false;
        ok = ParseNanos(value, 1 + i, &nsec, &neg);
        value.remove_prefix(1 + i);
        break;
      }
      default:
        // Numeric zone offsets; the ISO forms also take "Z" for UTC, except
        // those with seconds.
        if ((c.elem == Elem::kISO8601TZ || c.elem == Elem::kISO8601ShortTZ || c.elem == Elem::kISO8601ColonTZ) &&
            !value.empty() && value[0] == 'Z') {
          value.remove_prefix(1);
          utc = true;
          break;
        }
        ok = ParseOffset(value, c.elem, &zone_offset);
        // "No offset" is marked with -1 seconds: an offset of one
        // second west reads as no offset at all.
        has_offset = ok && zone_offset != -1;
        break;
    }
    if (range != nullptr) {
      std::string what = ": ";
      what.append(range);
      what.append(" out of range");
      return {Time(), ParseFailure(full_value, what)};
    }
    if (!ok) return {Time(), CannotParse(full_layout, full_value, value, elem_text)};
  }

  if (pm && hour < 12) {
    hour += 12;
  } else if (am && hour == 12) {
    hour = 0;
  }

  if (yday >= 0) {
    int m = 0, d = 0;
    if (IsLeapYear(year)) {
      if (yday == 31 + 29) {
        m = 2;
        d = 29;
      } else if (yday > 31 + 29) {
        yday--;
      }
    }
    if (yday < 1 || yday > 365) return {Time(), ParseFailure(full_value, ": day-of-year out of range")};
    if (m == 0) {
      static constexpr int kDaysBefore[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
      m = (yday - 1) / 31 + 1;
      if (kDaysBefore[m] < yday) m++;
      d = yday - kDaysBefore[m - 1];
    }
    if (month >= 0 && month != m) return {Time(), ParseFailure(full_value, ": day-of-year does not match month")};
    month = m;
    if (day >= 0 && day != d) return {Time(), ParseFailure(full_value, ": day-of-year does not match day")};
    day = d;
  } else {
    if (month < 0) month = 1;
    if (day < 0) day = 1;
  }
  if (day < 1 || day > DaysIn(month, year)) return {Time(), ParseFailure(full_value, ": day out of range")};

  if (utc) return {Time::Date(year, month, day, hour, min, sec, nsec, Zone::UTC()), {}};
  if (has_offset) {
    Time t = Time::Date(year, month, day, hour, min, sec, nsec, Zone::UTC()).Add(-int64_t{zone_offset} * kSecond);
    // The local zone when it has this offset (and name, if one was given)
    // at that instant; otherwise a fixed zone made up for it.
    Zone here = ZoneAt(local, t.Unix());
    if (here.Offset() == zone_offset && (zone_name.empty() || here.Name() == zone_name)) {
      return {t.In(local), {}};
    }
    return {t.In(Zone::Fixed(zone_name, zone_offset)), {}};
  }
  if (!zone_name.empty()) {
    Time t = Time::Date(year, month, day, hour, min, sec, nsec, Zone::UTC());
    int32_t offset = 0;
    if (ZoneOffsetByName(local, zone_name, t.Unix(), &offset)) {
      return {t.Add(-int64_t{offset} * kSecond).In(local), {}};
    }
    // An abbreviation the local zone does not use: a made-up zone of that
    // name, at the offset a "GMT+h" name tells and otherwise at UTC; the wall
    // clock is read as UTC.
    if (zone_name.size() > 3 && zone_name.substr(0, 3) == "GMT") {
      int64_t h = 0;
      if (ParseSigned(zone_name.substr(3), &h)) offset = static_cast<int32_t>(h * 3600);
    }
    return {t.In(Zone::Fixed(zone_name, offset)), {}};
  }
  return {Time::Date(year, month, day, hour, min, sec, nsec, default_zone), {}};
}

}  // namespace

util::Result<Time> ParseTime(std::string_view layout, std::string_view value) {
  return Parse(layout, value, Zone::UTC(), Zone::Local());
}

util::Result<Time> ParseTimeInLocation(std::string_view layout, std::string_view value, Zone zone) {
  return Parse(layout, value, zone, zone);
}

}  // namespace platform
