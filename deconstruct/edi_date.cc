#include "deconstruct/edi_date.h"

#include "deconstruct/tables.h"
#include "platform/value.h"
#include "util/warn.h"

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

}  // namespace

platform::TimeParse EdiDate::Time() const {
  std::string_view layout = LayoutOf(Format);
  if (layout.empty()) return {platform::Time(), ErrUnknownDateFormat};
  return platform::ParseTime(layout, Date);
}

std::string EdiDate::FormatAs(std::string_view as) const {
  if (Format.empty()) return Date;
  platform::TimeParse t = Time();
  if (t.err) {
    util::Warn("EdiDate: Invalid date %v for format %v: %v",
               {platform::Value::String(Date), platform::Value::String(Format),
                platform::Value::Error(std::string(t.err.Text()))});
    return Date;
  }
  return platform::FormatTime(t.time, as);
}

std::string EdiDate::String() const { return FormatAs(kDateLayout); }

EdiDate DTMFindByUsage(SegmentList ss, std::string_view usage) {
  for (const edi::Segment& s : ss) {
    if (s.Value(1, 0) != usage) continue;
    // A plain lookup: an unknown code gives an empty name, not the code.
    const TableArray& names = kTableDTM;
    return EdiDate{s.Value(1, 1), std::string(names.table.Lookup(s.Value(1, 2)))};
  }
  return {};
}

}  // namespace deconstruct
