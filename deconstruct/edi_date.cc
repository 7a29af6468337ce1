#include "deconstruct/edi_date.h"

#include <cstddef>
#include <functional>

#include "deconstruct/tables.h"
#include "platform/quote.h"
#include "platform/value.h"
#include "platform/warn.h"

namespace deconstruct {
namespace {

// The example layout for each format name that can be read.
std::string_view LayoutOf(std::string_view format) {
  if (format == "HHMMSS") return "150405";
  if (format == "CCYYMMDD") return "20060102";
  if (format == "Secondes") return "000005";  // four literal zeros, then seconds
  if (format == "CCYYMMDDHHMM") return "200601021504";
  if (format == "CCYYMMDDHHMMSS") return "20060102150405";
  return {};
}

// The YYYY-MM-DD form of a date whose value is plain digits of exactly the
// width its format names and whose fields are all in range: what parsing and
// formatting give, without either. Sorting takes this path at every
// comparison. Anything else (a fraction, a bad field, another format) is left
// to the general path, which also writes the warning. The text goes to *out;
// on false, *out is left as it was.
bool PlainDate(std::string_view date, std::string_view format, std::string* out) {
  const size_t width = date.size();
  // The width tells the format apart before any text is compared.
  if (width == 8) {
    if (format != "CCYYMMDD") return false;
  } else if (width == 12) {
    if (format != "CCYYMMDDHHMM") return false;
  } else if (width == 14) {
    if (format != "CCYYMMDDHHMMSS") return false;
  } else {
    return false;
  }
  const char* d = date.data();
  for (size_t i = 0; i < width; ++i) {
    if (static_cast<unsigned char>(d[i] - '0') > 9) return false;
  }
  auto two = [d](size_t at) { return (d[at] - '0') * 10 + (d[at + 1] - '0'); };
  const int year = two(0) * 100 + two(2);
  const int month = two(4);
  const int day = two(6);
  if (month < 1 || month > 12 || day < 1 || day > platform::DaysIn(month, year)) return false;
  if (width >= 12 && (two(8) > 23 || two(10) > 59)) return false;
  if (width == 14 && two(12) > 59) return false;
  const char text[10] = {d[0], d[1], d[2], d[3], '-', d[4], d[5], '-', d[6], d[7]};
  out->assign(text, sizeof text);
  return true;
}

// The format names that dates read from the message can have, as texts in
// static storage: a date in one of them needs no copy of its format name.
constexpr Text::StaticText kFormat0("CCYYMMDD");
constexpr Text::StaticText kFormat1("CCYYMMDDHHMM");
constexpr Text::StaticText kFormat2("CCYYMMDDHHMMSS");
constexpr Text::StaticText kFormat3("HHMMSS");
constexpr Text::StaticText kFormat4("CCYYMMDD-CCYYMMDD");
constexpr Text::StaticText kFormat5("Secondes");
constexpr Text kKnownFormats[] = {kFormat0.text(), kFormat1.text(), kFormat2.text(),
                                  kFormat3.text(), kFormat4.text(), kFormat5.text()};

}  // namespace

EdiDate EdiDate::Keep(std::string_view date, std::string_view format, TextArena& arena) {
  EdiDate d;
  d.Date = arena.Add(date);
  if (format.empty()) return d;
  for (const Text& known : kKnownFormats) {
    if (known.view() == format) {
      d.Format = known;
      return d;
    }
  }
  d.Format = arena.Add(format);
  return d;
}

util::Result<platform::Time> EdiDate::Time() const {
  std::string_view layout = LayoutOf(Format);
  if (layout.empty()) return {platform::Time(), ErrUnknownDateFormat};
  const std::string_view date = Date.view();
  util::Result<platform::Time> t = platform::ParseTime(layout, date);
  // A fraction of a second is a full stop and digits: after a comma the
  // rest is extra text.
  if (size_t comma = date.find(','); !t.err && comma != std::string_view::npos) {
    return {platform::Time(), util::Error::New("parsing time " + platform::Quote(date) +
                                               ": extra text: " + platform::Quote(date.substr(comma)))};
  }
  return t;
}

namespace {

// Unreadable dates met lately, by value and format, with their warning
// lines: a date printed or compared many times is parsed, and its line
// formatted, once. A small table indexed by a hash of the value; a newer
// date takes the place of an older one with the same index.
struct Unreadable {
  std::string date, format, line;
};
constexpr std::size_t kUnreadableSlots = 64;
thread_local Unreadable unreadable[kUnreadableSlots];

Unreadable& SlotOf(const EdiDate& date) {
  return unreadable[std::hash<std::string_view>()(date.Date.view()) % kUnreadableSlots];
}

// The warning line when date (with a format) cannot be read, else null;
// the time when it can and t is given.
const std::string* UnreadableLine(const EdiDate& date, platform::Time* t) {
  Unreadable& slot = SlotOf(date);
  if (!slot.line.empty() && slot.date == date.Date.view() && slot.format == date.Format.view()) return &slot.line;
  util::Result<platform::Time> parsed = date.Time();
  if (!parsed.err) {
    *t = parsed.value;
    return nullptr;
  }
  slot.date = date.Date.view();
  slot.format = date.Format.view();
  // "EdiDate: Invalid date %v for format %v: %v" of the value, the format
  // and the error: each of the three prints as its text.
  slot.line.assign("EdiDate: Invalid date ")
      .append(date.Date)
      .append(" for format ")
      .append(date.Format)
      .append(": ")
      .append(parsed.err.Text());
  return &slot.line;
}

}  // namespace

std::string EdiDate::ReadAndFormatAs(std::string_view as) const {
  if (Format.empty()) return std::string(Date.view());
  platform::Time t;
  if (const std::string* line = UnreadableLine(*this, &t)) {
    platform::WarnLine(*line);
    return std::string(Date.view());
  }
  return platform::FormatTime(t, as);
}

bool EdiDate::PlainString(std::string_view date, std::string_view format, std::string* out) {
  return PlainDate(date, format, out);
}

bool EdiDate::PlainFormatAs(std::string_view date, std::string_view format, std::string_view as, std::string* out) {
  if (as != kDateLayout && as != kDayFirstLayout) return false;
  std::string text;
  if (!PlainDate(date, format, &text)) return false;
  if (as == kDayFirstLayout) {
    // YYYY-MM-DD to DD-MM-YYYY.
    const char day_first[10] = {text[8], text[9], '-', text[5], text[6], '-', text[0], text[1], text[2], text[3]};
    text.assign(day_first, sizeof day_first);
  }
  *out = std::move(text);
  return true;
}

std::string EdiDate::String() const {
  std::string out;
  if (PlainDate(Date, Format, &out)) return out;
  return FormatAs(kDateLayout);
}

std::string EdiDate::QuietString(std::string* warning) const {
  warning->clear();
  std::string out;
  if (PlainDate(Date, Format, &out)) return out;
  if (Format.empty()) return std::string(Date.view());
  platform::Time t;
  if (const std::string* line = UnreadableLine(*this, &t)) {
    *warning = *line;
    return std::string(Date.view());
  }
  return platform::FormatTime(t, kDateLayout);
}

EdiDate DTMFindByUsage(SegmentList ss, std::string_view usage, TextArena& arena) {
  for (const edi::Segment& s : ss) {
    if (s.Value(1, 0) != usage) continue;
    // A plain lookup: an unknown code gives an empty name, not the code.
    const TableArray& names = kTableDTM;
    return EdiDate::Keep(s.Value(1, 1), names.table.Lookup(s.Value(1, 2)), arena);
  }
  return {};
}

}  // namespace deconstruct
