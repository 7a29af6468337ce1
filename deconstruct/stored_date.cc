#include "deconstruct/stored_date.h"

#include <string_view>

namespace deconstruct {
namespace {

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

StoredDate StoredDate::From(const EdiDate& date, TextArena& arena) {
  StoredDate d;
  d.Date = arena.Add(date.Date);
  if (date.Format.empty()) return d;
  for (const Text& known : kKnownFormats) {
    if (known.view() == date.Format) {
      d.Format = known;
      return d;
    }
  }
  d.Format = arena.Add(date.Format);
  return d;
}

}  // namespace deconstruct
