#include "edi/file_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "edi/segment_starts_testing.h"

namespace edi {
namespace {

using testing::TempFile;

constexpr std::uint64_t kStep = FileBytes::kStep;
constexpr std::uint64_t kBackStep = FileBytes::kBackStep;

class FileBytesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::mt19937 rng(5);
    content_.resize(3 * kStep + 777);
    for (char& c : content_) c = static_cast<char>(rng());
    ASSERT_TRUE(file_.Write(content_));
  }
  std::string Content(std::uint64_t from, std::uint64_t to) const { return content_.substr(from, to - from); }

  TempFile file_;
  std::string content_;
};

TEST_F(FileBytesTest, ReadsAheadAndBackInSteps) {
  const std::uint64_t begin = 1000, end = content_.size() - 500;
  FileBytes b(file_.fd(), begin, end);
  ASSERT_TRUE(b.Hold(20000, 20010));
  EXPECT_EQ(b.HeldTo(), 20000 + kStep);
  EXPECT_TRUE(b.Holds(20000, 20000 + kStep));
  EXPECT_FALSE(b.Holds(19999, 20000));
  EXPECT_EQ(b.At(20005), static_cast<unsigned char>(content_[20005]));

  // A little more ahead reads a whole step more.
  ASSERT_TRUE(b.Hold(20000 + kStep, 20001 + kStep));
  EXPECT_EQ(b.HeldTo(), 20000 + 2 * kStep);
  // A look back before the first byte held reads a step back, keeping what is held.
  ASSERT_TRUE(b.Hold(19999, 20000));
  EXPECT_TRUE(b.Holds(20000 - kBackStep, 20000 + 2 * kStep));
  EXPECT_FALSE(b.Holds(19999 - kBackStep, 20000 - kBackStep));
  EXPECT_TRUE(b.View(20000 - kBackStep, 20000 + 2 * kStep) == Content(20000 - kBackStep, 20000 + 2 * kStep));
  // A long look back reads all of it; one before begin stops there.
  ASSERT_TRUE(b.Hold(5000, 10000));
  EXPECT_TRUE(b.Holds(5000, 20000));
  ASSERT_TRUE(b.Hold(0, 1001));
  EXPECT_TRUE(b.Holds(begin, 20000 + 2 * kStep));
  EXPECT_FALSE(b.Holds(begin - 1, begin));
  // Past the end is cut to the end.
  ASSERT_TRUE(b.Hold(end - 10, end + kStep));
  EXPECT_EQ(b.HeldTo(), end);
  EXPECT_TRUE(b.View(begin, end) == Content(begin, end));
  // Nothing to hold outside [begin, end).
  EXPECT_TRUE(b.Hold(0, begin));
  EXPECT_TRUE(b.Hold(end, end + 5));

  // One Hold reaching both before and past what is held.
  FileBytes c(file_.fd(), begin, end);
  ASSERT_TRUE(c.Hold(50000, 50001));
  ASSERT_TRUE(c.Hold(49000, 50001 + kStep));
  EXPECT_TRUE(c.Holds(50000 - kBackStep, 50000 + 2 * kStep));
  EXPECT_TRUE(c.View(50000 - kBackStep, 50000 + 2 * kStep) == Content(50000 - kBackStep, 50000 + 2 * kStep));
}

TEST_F(FileBytesTest, RandomHoldsKeepOnePieceOfTheFile) {
  std::mt19937 rng(11);
  for (int round = 0; round < 50; ++round) {
    const std::uint64_t begin = rng() % 5000, end = content_.size() - rng() % 5000;
    FileBytes b(file_.fd(), begin, end);
    std::uint64_t lo = end, hi = begin;  // the span of all bytes asked for, cut to [begin, end)
    std::uint64_t at = rng() % content_.size();
    for (int i = 0; i < 40; ++i) {
      // Mostly near the last place asked for, now and then far off.
      if (rng() % 8 == 0) at = rng() % content_.size();
      const std::uint64_t back = rng() % (2 * kBackStep), len = rng() % 300;
      const std::uint64_t from = at > back ? at - back : 0, to = from + len;
      ASSERT_TRUE(b.Hold(from, to));
      const std::uint64_t f = std::max(from, begin), t = std::min(to, end);
      if (f < t) {
        lo = std::min(lo, f);
        hi = std::max(hi, t);
        ASSERT_TRUE(b.Holds(lo, hi));
        ASSERT_TRUE(b.View(lo, hi) == Content(lo, hi)) << "[" << lo << ", " << hi << ")";
      }
      ASSERT_LE(b.HeldTo(), end);
      at = to + rng() % 100;
    }
  }
}

TEST_F(FileBytesTest, FileShorterThanItsEnd) {
  // The step read ahead reaches the missing byte.
  FileBytes b(file_.fd(), 0, content_.size() + 1);
  EXPECT_FALSE(b.Hold(content_.size() - 100, content_.size() - 90));
  FileBytes c(file_.fd(), 0, content_.size() + 1);
  EXPECT_FALSE(c.Hold(content_.size() - 10, content_.size() + 1));
}

// A failed Hold leaves nothing held that was not read: asked again, it
// fails again.
TEST_F(FileBytesTest, FailedHoldHoldsNothingUnread) {
  FileBytes b(file_.fd(), 0, content_.size() + 1);
  ASSERT_FALSE(b.Hold(content_.size() - 10, content_.size()));
  EXPECT_FALSE(b.Holds(content_.size() - 10, content_.size() + 1));
  EXPECT_FALSE(b.Hold(content_.size() - 10, content_.size() + 1));
  FileBytes bad(-1, 0, 100);
  ASSERT_FALSE(bad.Hold(0, 10));
  EXPECT_FALSE(bad.Holds(0, 10));
  EXPECT_FALSE(bad.Hold(0, 10));
}

}  // namespace
}  // namespace edi
