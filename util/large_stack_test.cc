#include "util/large_stack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace util {
namespace {

// Makes the compiler keep all of buf: its address escapes into code it
// cannot see through.
void Keep(char* buf) { asm volatile("" : : "r"(buf) : "memory"); }

// Recurses n times, each frame holding a kilobyte that is read after the
// call returns, so the compiler can neither drop it nor turn it into a loop.
__attribute__((noinline)) int Deep(int n) {
  char frame[1024];
  std::memset(frame, n & 0x7f, sizeof frame);
  Keep(frame);
  if (n == 0) return 0;
  int below = Deep(n - 1);
  Keep(frame);
  return below + (frame[sizeof frame - 1] == (n & 0x7f) ? 1 : 0);
}

// The bytes of stack left below n such frames.
__attribute__((noinline)) std::size_t LeftBelow(int n) {
  char frame[1024];
  std::memset(frame, 0, sizeof frame);
  Keep(frame);
  std::size_t left = n == 0 ? StackBytesLeft() : LeftBelow(n - 1);
  Keep(frame);
  return left + static_cast<std::size_t>(frame[sizeof frame - 1]);
}

TEST(LargeStackTest, RecursionFarBeyondAnOrdinaryStack) {
  // About 20 MB of frames: more than a default stack limit holds. A stack
  // left to the process's exit works the same, and the next call has one.
  for (LargeStackAfter after : {LargeStackAfter::kLeftToExit, LargeStackAfter::kUnmapped}) {
    int result = -1;
    RunOnLargeStack([&] { result = Deep(20000); }, after);
    EXPECT_EQ(result, 20000);
  }
}

TEST(LargeStackTest, ExceptionsReachTheCaller) {
  EXPECT_THROW(RunOnLargeStack([] { throw std::runtime_error("boom"); }), std::runtime_error);
}

TEST(LargeStackTest, BytesLeftShrinkWithDepth) {
  RunOnLargeStack([] {
    std::size_t top = StackBytesLeft();
    EXPECT_GT(top, kLargeStackBytes / 4);
    std::size_t below = LeftBelow(16);
    EXPECT_LT(below + 16 * 1024, top);
  });
  EXPECT_GT(StackBytesLeft(), 0u);
}

}  // namespace
}  // namespace util
