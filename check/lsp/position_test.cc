#include "check/lsp/position.h"

#include <gtest/gtest.h>

namespace check::lsp {
namespace {

TEST(LineIndexTest, CountsUtf16UnitsFromByteOffsets) {
  // "é" is 2 bytes and 1 unit, "€" 3 bytes and 1 unit, "😀" 4 bytes and 2
  // units; lines end with LF, CR LF or CR.
  const std::string text = "aé€😀b\r\nx\ry\n\xffz";
  LineIndex lines(text);
  const struct {
    std::size_t offset;
    Position pos;
  } cases[] = {
      {0, {0, 0}},  {1, {0, 1}},  {3, {0, 2}},  {6, {0, 3}},  {10, {0, 5}}, {11, {0, 6}},
      {13, {1, 0}}, {14, {1, 1}}, {15, {2, 0}}, {17, {3, 0}}, {18, {3, 1}}, {19, {3, 2}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lines.PositionOf(c.offset), c.pos) << c.offset;
    EXPECT_EQ(lines.OffsetOf(c.pos), c.offset) << c.offset;
  }
  // Inside a character or its line break: its start.
  EXPECT_EQ(lines.PositionOf(2), (Position{0, 1}));
  EXPECT_EQ(lines.PositionOf(12), (Position{0, 6}));
  EXPECT_EQ(lines.OffsetOf({0, 4}), 6u);  // between the halves of a surrogate pair
  // Past a line's end, past the last line.
  EXPECT_EQ(lines.OffsetOf({0, 99}), 11u);
  EXPECT_EQ(lines.OffsetOf({9, 0}), text.size());
  EXPECT_EQ(lines.PositionOf(999), (Position{3, 2}));
}

TEST(LineIndexTest, LineFeedsAloneBreakLinesAsWithCarriageReturns) {
  // Without a CR the index takes another path; the same lines either way.
  for (const std::string text : {"\nab\n\nc\n", "\nab\n\nc\n\r"}) {
    LineIndex lines(text);
    EXPECT_EQ(lines.PositionOf(0), (Position{0, 0}));
    EXPECT_EQ(lines.PositionOf(1), (Position{1, 0}));
    EXPECT_EQ(lines.PositionOf(3), (Position{1, 2}));
    EXPECT_EQ(lines.PositionOf(4), (Position{2, 0}));
    EXPECT_EQ(lines.PositionOf(5), (Position{3, 0}));
    EXPECT_EQ(lines.OffsetOf({4, 0}), 7u);
    EXPECT_EQ(lines.OffsetOf({4, 9}), 7u);  // the last LF line ends at the CR
  }
}

TEST(LineIndexTest, EmptyTextHasOneLine) {
  LineIndex lines("");
  EXPECT_EQ(lines.PositionOf(0), (Position{0, 0}));
  EXPECT_EQ(lines.OffsetOf({0, 5}), 0u);
  EXPECT_EQ(lines.OffsetOf({3, 0}), 0u);
}

TEST(OffsetOfLineColumnTest, ReadsCheckerPlacesClamped) {
  const std::string text = "ab\r\ncé\nlast";
  EXPECT_EQ(OffsetOfLineColumn(text, 1, 1), 0u);
  EXPECT_EQ(OffsetOfLineColumn(text, 2, 2), 5u);   // byte columns
  EXPECT_EQ(OffsetOfLineColumn(text, 2, 99), 7u);  // the line's end
  EXPECT_EQ(OffsetOfLineColumn(text, 9, 1), text.size());
}

}  // namespace
}  // namespace check::lsp
