// Dates as the message sends them: a value and the name of its format.
#pragma once

#include <string>
#include <string_view>

#include "deconstruct/segment_list.h"
#include "deconstruct/text_arena.h"
#include "platform/layout.h"
#include "platform/time.h"
#include "platform/value.h"

namespace deconstruct {

// A DTM date kept as sent, its value and format name as arena texts (16
// bytes): the one date type records hold. Read only when printed, compared
// or tested; the reading is never kept, so a date costs no more than its two
// texts, and a value that cannot be read is shown as sent. The zero value
// (both empty) stands for a date the message does not give. As JSON:
// {"date", "format"}.
struct EdiDate {
  Text Date;    // DTM (1,1), as sent
  Text Format;  // the name of the DTM format code (1,2); empty when unknown

  // The date of value date and format name format, kept in arena; the format
  // names of the DTM table take no arena bytes.
  static EdiDate Keep(std::string_view date, std::string_view format, TextArena& arena);

  // The point in time, read in UTC by the layout of Format ("CCYYMMDD",
  // "CCYYMMDDHHMM", "CCYYMMDDHHMMSS", "HHMMSS", "Secondes"): the whole value
  // must fit. Any other Format gives ErrUnknownDateFormat; a value that does
  // not fit gives the layout parse error (platform::ParseTime). The time is zero on failure.
  util::Result<platform::Time> Time() const;

  // Date written by the layout as; Date unchanged when Format is empty, and
  // when Time fails, after warning
  // "EdiDate: Invalid date %v for format %v: %v" with Date, Format and the error.
  // Every journal entry and prescription row prints its dates: a plain
  // date in the common layouts is written here, from its digits.
  std::string FormatAs(std::string_view as) const {
    std::string out;
    if (PlainFormatAs(Date, Format, as, &out)) return out;
    return ReadAndFormatAs(as);
  }

  // FormatAs with the YYYY-MM-DD layout.
  std::string String() const;

  // String without the warning: sets *warning to the line String would
  // write (without its line feed), or empties it when String writes none
  // (the text is the same either way). Lets a caller that asks for the same
  // date's text many times work both out once and still repeat the warning
  // each time it would have been written (platform::WarnLine).
  std::string QuietString(std::string* warning) const;

  // The String of the date with this value and format when it reads
  // without parsing (plain digits of the format's width, every field in
  // range): then *out holds it and the answer is true. Otherwise false, and
  // *out is left as it was.
  static bool PlainString(std::string_view date, std::string_view format, std::string* out);

  // The same for FormatAs(as) where as is kDateLayout or kDayFirstLayout.
  static bool PlainFormatAs(std::string_view date, std::string_view format, std::string_view as, std::string* out);

  friend bool operator==(const EdiDate&, const EdiDate&) = default;

 private:
  // FormatAs for a date that is not plain or a layout without the shortcut.
  std::string ReadAndFormatAs(std::string_view as) const;
};

// The layout that prints a date as YYYY-MM-DD.
inline constexpr std::string_view kDateLayout = "2006-01-02";
// The layout that prints a date as DD-MM-YYYY, as the viewer page does.
inline constexpr std::string_view kDayFirstLayout = "02-01-2006";

// The date of the first DTM whose qualifier (1,0) is usage: its value (1,1)
// and the name of its format code (1,2) from the format-name table (empty
// for a code the table does not hold), kept in arena. The zero EdiDate when
// none matches.
EdiDate DTMFindByUsage(SegmentList ss, std::string_view usage, TextArena& arena);

}  // namespace deconstruct

// The records as the template engine, value printing and the JSON writer see them.
template <>
struct platform::Describe<deconstruct::EdiDate> {
  static const platform::Type* Get();
};
