#include "deconstruct/stored_date.h"

#include <string_view>

#include "deconstruct/tables.h"

namespace deconstruct {
namespace {

// The format names that dates read from the message can have, kept once
// for the life of the program.
struct FormatNames {
  TextArena arena;
  Text names[8];
  size_t n = 0;
};

const FormatNames& KnownFormats() {
  static const FormatNames* names = [] {
    auto* f = new FormatNames;
    for (std::string_view name : {"CCYYMMDD", "CCYYMMDDHHMM", "CCYYMMDDHHMMSS", "HHMMSS", "CCYYMMDD-CCYYMMDD",
                                  "Secondes"}) {
      f->names[f->n++] = f->arena.Add(name);
    }
    return f;
  }();
  return *names;
}

}  // namespace

StoredDate StoredDate::From(const EdiDate& date, TextArena& arena) {
  StoredDate d;
  d.Date = arena.Add(date.Date);
  const FormatNames& known = KnownFormats();
  for (size_t i = 0; i < known.n; ++i) {
    if (known.names[i] == date.Format) {
      d.Format = known.names[i];
      return d;
    }
  }
  d.Format = arena.Add(date.Format);
  return d;
}

}  // namespace deconstruct
