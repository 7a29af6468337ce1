// A date as a record keeps it: an EdiDate's value and format name as arena
// texts, 16 bytes in place of two strings.
#pragma once

#include "deconstruct/edi_date.h"
#include "deconstruct/text_arena.h"
#include "platform/value.h"

namespace deconstruct {

// An EdiDate kept in a record. Templates, value printing and JSON see it as
// the EdiDate it holds: both are described by one table, that of the type
// deconstruct.EdiDate (deconstruct/records_value.cc).
// The zero value stands for a date the message does not give.
struct StoredDate {
  Text Date;    // EdiDate::Date
  Text Format;  // EdiDate::Format; the format names of the DTM table take no arena bytes

  // date kept in arena.
  static StoredDate From(const EdiDate& date, TextArena& arena);

  // The EdiDate held: its methods read, write and warn as the EdiDate's.
  EdiDate Edi() const { return EdiDate{std::string(Date.view()), std::string(Format.view())}; }
  // Edi().Time().
  util::Result<platform::Time> Time() const { return Edi().Time(); }
  // Edi().String() and Edi().QuietString(warning), a plain date's text
  // read straight from the arena texts.
  std::string String() const {
    std::string out;
    if (EdiDate::PlainString(Date, Format, &out)) return out;
    return Edi().String();
  }
  // Edi().FormatAs(as), a plain date's text in the common layouts read
  // straight from the arena texts.
  std::string FormatAs(std::string_view as) const {
    std::string out;
    if (EdiDate::PlainFormatAs(Date, Format, as, &out)) return out;
    return Edi().FormatAs(as);
  }
  std::string QuietString(std::string* warning) const {
    std::string out;
    if (EdiDate::PlainString(Date, Format, &out)) {
      warning->clear();
      return out;
    }
    return Edi().QuietString(warning);
  }

  friend bool operator==(const StoredDate&, const StoredDate&) = default;
  // The same date as an EdiDate holds.
  friend bool operator==(const StoredDate& a, const EdiDate& b) { return a.Date == b.Date && a.Format == b.Format; }
};

}  // namespace deconstruct

// The record as the template engine, value printing and the JSON writer see it.
template <>
struct platform::Describe<deconstruct::StoredDate> {
  static const platform::Type* Get();
};
