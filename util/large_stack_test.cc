#include "util/large_stack.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace util {
namespace {

// Recurses n times, each frame holding a kilobyte the compiler cannot drop.
int Deep(int n) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(n);
  if (n == 0) return frame[0];
  return Deep(n - 1) + frame[0] - static_cast<char>(n) + 1;
}

TEST(LargeStackTest, RecursionFarBeyondAnOrdinaryStack) {
  int result = -1;
  // About 200 MB of frames: more than any default stack limit.
  RunOnLargeStack([&] { result = Deep(200000); });
  EXPECT_EQ(result, 200000);
}

TEST(LargeStackTest, ExceptionsReachTheCaller) {
  EXPECT_THROW(RunOnLargeStack([] { throw std::runtime_error("boom"); }), std::runtime_error);
}

TEST(LargeStackTest, BytesLeftShrinkWithDepth) {
  RunOnLargeStack([] {
    std::size_t top = StackBytesLeft();
    EXPECT_GT(top, kLargeStackBytes / 4);
    std::size_t below = 0;
    [&below] {
      volatile char frame[4096];
      frame[0] = 1;
      below = StackBytesLeft() + frame[0] - 1;
    }();
    EXPECT_LT(below, top);
  });
  EXPECT_GT(StackBytesLeft(), 0u);
}

}  // namespace
}  // namespace util
