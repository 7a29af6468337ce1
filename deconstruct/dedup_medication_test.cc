#include "deconstruct/dedup_medication.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "deconstruct/re2_bridge.h"

namespace deconstruct {
namespace {

// Expected results come from the reference platform's regular expressions.
TEST(DedupMedication, RemovesTheInstructionsAsALiteralCaselessMatch) {
  struct Case {
    std::string left, right, want;
  } cases[] = {
      {"Amoxicilline 500mg 3dd1.", "3DD1", "Amoxicilline 500mg"},
      {"a 1+1 b (zo nodig)", "(zo nodig)", "a 1+1 b"},
      {"a 1+1 b 1x1", "1+1", "a b 1x1"},
      {"a .* b", ".*", "a b"},
      {"a [x]\\ b", "[x]\\", "a b"},
      {"a 3dd1 3dd1 3dd1", "3dd1", "a 3dd1"},  // matches do not overlap: the space is used once
      {"a 3dd1x 3dd1", "3dd1", "a 3dd1x"},     // must be followed by . or white space or the end
      {"a-3dd1", "3dd1", "a-3dd1"},            // must follow a space
      {"a 3dd1\t3dd1\v", "3dd1", "a 3dd1\v"},  // \s is space, \t, \n, \f, \r only
      {"a  b . c", "", "a b  c"},              // empty instructions: " " before . or white space
      {"a b c. ..", "", "a b c"},
      {"x ks\v y", "ks", "x ks\v y"},
      {"x \u212a\u017f.", "ks", "x"},  // case folding reaches the Kelvin sign and the long s
      {"x \u03a3. x \u03c3. x \u03c2.", "\u03c2", "x  x  x"},
      {"x \u0130. x i. x \u0131.", "i", "x \u0130. x  x \u0131"},
      {"x \u01c5. x \u01c6. x \u01c4.", "\u01c6", "x  x  x"},
      {std::string("x a\0b.", 6), std::string("a\0b", 3), "x"},
      {"short", "much longer instructions", "short"},
      {"", "", ""},
      {"...  ", "x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DedupMedication(c.left, c.right), c.want) << c.left << " / " << c.right;
}

TEST(DedupMedication, InvalidUTF8InstructionsOnlyTrim) {
  EXPECT_EQ(DedupMedication("x ks. ", "\xff"), "x ks");
  EXPECT_EQ(DedupMedication("x \xed\xa0\x80.", "\xed\xa0\x80"), "x \xed\xa0\x80");  // a surrogate is not valid
  EXPECT_EQ(DedupMedication("x \xc0\xaf.", "\xc0\xaf"), "x \xc0\xaf");              // nor an overlong form
}

TEST(DedupMedication, InvalidBytesInTheLineReadAsReplacementCharacters) {
  EXPECT_EQ(DedupMedication("abc \xff\xfe. rest", "\uFFFD\uFFFD"), "abc  rest");
  EXPECT_EQ(DedupMedication("abc \xffx. rest", "\uFFFDX"), "abc  rest");
  EXPECT_EQ(DedupMedication("abc \xe2\x82 \xff", "\uFFFD"), "abc \xe2\x82");
  EXPECT_EQ(DedupMedication("abc \xff", "x"), "abc \xff");
}

TEST(DedupMedication, RepeatedAndManyDistinctInstructions) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(DedupMedication("P 1dd1.", "1DD1"), "P");
  // More distinct texts than are remembered: results stay right.
  for (int i = 0; i < 5000; ++i) {
    std::string right = std::to_string(i) + "dd";
    ASSERT_EQ(DedupMedication("P " + right + " x", right), "P x");
  }
  EXPECT_EQ(DedupMedication("P 1dd1.", "1DD1"), "P");
  // Long instructions are not remembered but still removed.
  std::string long_text(100000, 'a');
  EXPECT_EQ(DedupMedication("P " + std::string(100000, 'A') + ". x", long_text), "P  x");
}

// ASCII instructions are handled without the expression; they must remove
// what the expression finds. Random texts over the characters that matter
// (for the line also non-ASCII ones, the two that fold to ASCII letters and
// bytes that start no character) are checked against the expression itself.
TEST(DedupMedication, AsciiInstructionsGiveWhatTheExpressionGives) {
  std::mt19937 rng(7);
  const std::vector<std::string> ascii = {" ", ".", "\t", "\v", "\n", "a", "A", "b", "B", "k", "s", "1", "+"};
  std::vector<std::string> line = ascii;
  for (const char* piece : {"\u00e9", "\u00c9", "\u212a", "\u017f", "\xc3", "\xe2\x84", "\xff"}) line.push_back(piece);
  auto random_text = [&](const std::vector<std::string>& pieces, int max) {
    std::string t;
    for (int n = static_cast<int>(rng() % static_cast<unsigned>(max + 1)); n > 0; --n)
      t += pieces[rng() % pieces.size()];
    return t;
  };
  for (int i = 0; i < 40000; ++i) {
    std::string left = random_text(i % 2 ? line : ascii, 14), right = random_text(ascii, 3);
    std::string quoted;
    for (char c : right) {
      if (std::string_view("\\.+*?()|[]{}^$").find(c) != std::string_view::npos) quoted += '\\';
      quoted += c;
    }
    std::string pattern = " (?i)" + quoted + "(?-i)([\\.\\s]|$)";
    TranscartaRegex* re = TranscartaRegexNew(pattern.data(), pattern.size());
    ASSERT_NE(re, nullptr) << pattern;
    std::string want;
    size_t pos = 0, begin = 0, end = 0;
    while (pos <= left.size() && TranscartaRegexFind(re, left.data(), left.size(), pos, &begin, &end)) {
      want.append(left, pos, begin - pos);
      want += ' ';
      pos = end;
    }
    if (pos < left.size()) want.append(left, pos);
    TranscartaRegexFree(re);
    want.resize(want.find_last_not_of(" .") == std::string::npos ? 0 : want.find_last_not_of(" .") + 1);
    ASSERT_EQ(DedupMedication(left, right), want) << "[" << left << "] [" << right << "]";
  }
}

}  // namespace
}  // namespace deconstruct
