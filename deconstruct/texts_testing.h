// Texts and dates for records that tests build by hand, kept in one arena
// for the whole test program.
#pragma once

#include <string_view>

#include "deconstruct/edi_date.h"
#include "deconstruct/text_arena.h"

namespace deconstruct::testing {

inline TextArena& TestTexts() {
  static auto* texts = new TextArena;
  return *texts;
}

// s kept in the test arena.
inline Text KeepText(std::string_view s) { return TestTexts().Add(s); }

// The date of value date and format name format, kept in the test arena.
inline EdiDate KeepDate(std::string_view date, std::string_view format) {
  return EdiDate::Keep(date, format, TestTexts());
}

}  // namespace deconstruct::testing
