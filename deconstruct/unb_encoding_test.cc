#include "deconstruct/unb_encoding.h"

#include <gtest/gtest.h>

namespace deconstruct {
namespace {

TEST(UNBGuessEncoding, BySyntaxIdentifier) {
  struct Case {
    edi::Segment unb;
    const char* want;
  } cases[] = {
      {{{{"UNB"}, {"UNOA", "3"}}}, "ASCII"},
      {{{{"UNB"}, {"UNOB", "1"}}}, "ASCII"},
      {{{{"UNB"}, {"UNOC", "3"}}}, "ISO-8859-1"},
      {{{{"UNB"}, {"UNOY", "4"}}}, "UTF-8"},
      {{{{"UNB"}, {"UNOY"}}}, "UTF-8"},  // version not looked at
      // Compared whole and case-sensitively; unknown ones fall to Latin-1.
      {{{{"UNB"}, {"unoy", "4"}}}, "ISO-8859-1"},
      {{{{"UNB"}, {"UNOYX"}}}, "ISO-8859-1"},
      {{{{"UNB"}, {"UNOD", "3"}}}, "ISO-8859-1"},
      {{{{"UNB"}, {""}}}, "ISO-8859-1"},
      {{{{"UNB"}}}, "ISO-8859-1"},  // no element 1
      {{}, "ISO-8859-1"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(UNBGuessEncoding(cases[i].unb), cases[i].want) << "case " << i;
  }
}

}  // namespace
}  // namespace deconstruct
