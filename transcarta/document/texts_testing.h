// Texts and dates for records that tests build by hand, kept in one arena
// for the whole test program.
#pragma once

#include <string_view>

#include "deconstruct/edi_date.h"
#include "deconstruct/stored_date.h"
#include "deconstruct/text_arena.h"

namespace document::testing {

inline deconstruct::TextArena& TestTexts() {
  static auto* texts = new deconstruct::TextArena;
  return *texts;
}

// s kept in the test arena.
inline deconstruct::Text KeepText(std::string_view s) { return TestTexts().Add(s); }

// date kept in the test arena.
inline deconstruct::StoredDate KeepDate(const deconstruct::EdiDate& date) {
  return deconstruct::StoredDate::From(date, TestTexts());
}

}  // namespace document::testing
