#include "deconstruct/text_arena.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/fmt.h"

namespace deconstruct {
namespace {

// Lengths around the steps of the length prefix and of the block size.
TEST(TextArena, TextsReadBackAsAddedAndSurviveMoves) {
  TextArena arena;
  std::vector<std::string> wants;
  std::vector<Text> texts;
  for (size_t n : {1, 2, 127, 128, 129, 16383, 16384, 16385, 70000, 3, 65536, 200000}) {
    std::string s(n, 'a');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7 + n) % 26);
    s[n / 2] = '\0';
    wants.push_back(s);
    texts.push_back(arena.Add(s));
  }
  TextArena moved = std::move(arena);
  for (size_t i = 0; i < wants.size(); ++i) {
    EXPECT_EQ(texts[i].view(), wants[i]) << i;
    EXPECT_EQ(texts[i].size(), wants[i].size());
  }
  EXPECT_GE(moved.Reserved(), 200000u + 70000u);
}

TEST(TextArena, EmptyTextsAndComparison) {
  TextArena arena;
  Text empty = arena.Add("");
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty, Text());
  EXPECT_EQ(empty, "");
  EXPECT_EQ(arena.Reserved(), 0u);
  Text a = arena.Add("abc");
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, arena.Add("abc"));
  EXPECT_FALSE(a == arena.Add("abd"));
  EXPECT_FALSE(a == empty);
  // Templates, printing and JSON see a string.
  EXPECT_EQ(platform::ValueOf(a).type(), &platform::kStringType);
  EXPECT_EQ(platform::Sprintf("%q", {platform::ValueOf(a)}), "\"abc\"");
}

// Short texts are held once, also past the lookup table's growth steps;
// long ones each time they are added.
TEST(TextArena, ShortTextsAreHeldOnce) {
  TextArena arena;
  std::vector<Text> first;
  for (int i = 0; i < 5000; ++i) first.push_back(arena.Add("t" + std::to_string(i)));
  const size_t reserved = arena.Reserved();
  for (int i = 0; i < 5000; ++i) {
    Text again = arena.Add("t" + std::to_string(i));
    EXPECT_EQ(again.view(), "t" + std::to_string(i));
    EXPECT_EQ(again.view().data(), first[i].view().data()) << i;
  }
  EXPECT_EQ(arena.Reserved(), reserved);
  const std::string long_text(41, 'x');
  EXPECT_NE(arena.Add(long_text).view().data(), arena.Add(long_text).view().data());
}

}  // namespace
}  // namespace deconstruct
