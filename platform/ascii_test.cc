#include "platform/ascii.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Only A-Z and a-z change case; the bytes next to them in the table and
// every non-ASCII byte stay as they are.
TEST(Ascii, CaseTouchesOnlyLetters) {
  EXPECT_EQ(AsciiLowered("@AZ[`az{ \xC3\x89"), "@az[`az{ \xC3\x89");
  EXPECT_EQ(AsciiUpper('a'), 'A');
  EXPECT_EQ(AsciiUpper('{'), '{');
  EXPECT_TRUE(EqualFoldAscii("ScRiPt", "script"));
  EXPECT_FALSE(EqualFoldAscii("scrip", "script"));
  EXPECT_FALSE(EqualFoldAscii("\xC3\x89", "\xC3\xA9"));  // É and é: not ASCII
  EXPECT_FALSE(EqualFoldAscii("@", "`"));
}

TEST(Ascii, HexDigits) {
  for (int v = 0; v < 16; ++v) {
    EXPECT_EQ(HexDigitValue(kLowerHexDigits[v]), v);
    EXPECT_EQ(HexDigitValue(kUpperHexDigits[v]), v);
    EXPECT_TRUE(IsHexDigit(kUpperHexDigits[v]));
  }
  for (char c : {'g', 'G', '/', ':', '@', '`', ' ', '\xB0'}) {
    EXPECT_EQ(HexDigitValue(c), -1) << c;
    EXPECT_FALSE(IsHexDigit(c)) << c;
  }
}

}  // namespace
}  // namespace platform
