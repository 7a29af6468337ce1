#include "deconstruct/stored_date.h"

#include <string_view>


namespace deconstruct {
namespace {

// The format names that dates read from the message can have, kept once
// for the life of the program.
constexpr std::string_view kKnownFormats[] = {"CCYYMMDD", "CCYYMMDDHHMM", "CCYYMMDDHHMMSS",
                                              "HHMMSS",   "CCYYMMDD-CCYYMMDD", "Secondes"};
constexpr size_t kKnownCount = sizeof(kKnownFormats) / sizeof(kKnownFormats[0]);

struct FormatNames {
  TextArena arena;
  Text names[kKnownCount];
};

const FormatNames& KnownFormats() {
  static const FormatNames* names = [] {
    auto* f = new FormatNames;
    for (size_t i = 0; i < kKnownCount; ++i) f->names[i] = f->arena.Add(kKnownFormats[i]);
    return f;
  }();
  return *names;
}

}  // namespace

StoredDate StoredDate::From(const EdiDate& date, TextArena& arena) {
  StoredDate d;
  d.Date = arena.Add(date.Date);
  if (date.Format.empty()) return d;
  for (size_t i = 0; i < kKnownCount; ++i) {
    if (kKnownFormats[i] == date.Format) {
      d.Format = KnownFormats().names[i];
      return d;
    }
  }
  d.Format = arena.Add(date.Format);
  return d;
}

}  // namespace deconstruct
