#include "edi/segment_starts.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "edi/byte_source.h"
#include "edi/file_bytes.h"
#include "edi/segment_reader.h"
#include "edi/segment_starts_testing.h"

namespace edi {
namespace {

using testing::CheckSegmentStarts;
using testing::Quoted;
using testing::TempFile;
using Found = SegmentStarts::Found;

constexpr std::string_view kTags[] = {"S06", "S07", "S0", "S066", "UNT", "X"};

// Random interchanges whose bytes go beyond what a writer would make:
// separators, release characters and line breaks wherever they may fall.
class InterchangeMaker {
 public:
  explicit InterchangeMaker(std::uint32_t seed) : rng_(seed) {}

  std::string Make() {
    std::string out;
    v_ = ':', c_ = '+', e_ = '?', s_ = '\'';
    if (Chance(4)) {
      if (Chance(4)) {
        // Any bytes, often ones that are not usable as separators.
        static constexpr char kAny[] = "SX06:+?'\r\n*";
        v_ = kAny[Below(sizeof kAny - 1)];
        c_ = kAny[Below(sizeof kAny - 1)];
        e_ = kAny[Below(sizeof kAny - 1)];
        s_ = kAny[Below(sizeof kAny - 1)];
      } else {
        std::string pool = ":+?'*|!~ #\x1d\x1f\xfe";
        for (std::size_t i = pool.size(); i > 1; --i) std::swap(pool[i - 1], pool[Below(i)]);
        v_ = pool[0], c_ = pool[1], e_ = pool[2], s_ = pool[3];
      }
      out += "UNA";
      out += {v_, c_, '.', e_, ' ', s_};
    }
    if (Chance(5)) out += LineBreaks();
    const std::size_t n = Below(12);
    for (std::size_t i = 0; i < n; ++i) {
      out += Tag();
      const std::size_t pieces = Below(9);
      for (std::size_t k = 0; k < pieces; ++k) out += Piece();
      out.push_back(s_);
      if (Chance(4)) out += LineBreaks();
    }
    switch (Below(6)) {
      case 0:  // an unterminated last segment
        out += Tag();
        for (std::size_t k = Below(4); k > 0; --k) out += Piece();
        break;
      case 1:
        out += Tag() + std::string(1 + Below(3), e_);
        break;
      default:
        break;
    }
    return out;
  }

 private:
  bool Chance(std::uint32_t one_in) { return Below(one_in) == 0; }
  std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

  std::string LineBreaks() {
    std::string out;
    for (std::size_t k = 1 + Below(3); k > 0; --k) out.push_back(Chance(2) ? '\r' : '\n');
    return out;
  }

  std::string Tag() {
    std::string tag(kTags[Below(std::size(kTags))]);
    switch (Below(12)) {
      case 0:  // a release character inside the tag, or ahead of it
        tag.insert(Below(tag.size() + 1), 1, e_);
        break;
      case 1:
        tag[0] = static_cast<char>(tag[0] | 0x20);
        break;
      case 2:
        tag.clear();
        break;
      default:
        break;
    }
    std::string out = tag;
    switch (Below(5)) {
      case 0:
        out.push_back(v_);
        break;
      case 1:
        break;  // the first piece follows the tag at once
      default:
        out.push_back(c_);
        break;
    }
    return out;
  }

  std::string Piece() {
    switch (Below(16)) {
      case 0:
        return std::string(1, v_);
      case 1:
        return std::string(1, c_);
      case 2:
        return std::string(1 + Below(4), e_);
      case 3:
        return std::string(1 + Below(4), e_) + s_;  // a terminator released or not, by the run's length
      case 4:
        return std::string(1, e_) + (Chance(2) ? '\r' : '\n');
      case 5:
        return LineBreaks();
      case 6:
        return std::string(1, static_cast<char>(0x80 + Below(0x80)));
      case 7:
        return std::string(1, s_) + LineBreaks();  // ends the segment early
      case 8:
      case 9:
        return Tag();  // a tag inside a value, after a released terminator or a separator
      default: {
        static constexpr char kData[] = "aS06TX7 ";
        return std::string(1 + Below(3), kData[Below(sizeof kData - 1)]);
      }
    }
  }

  std::mt19937 rng_;
  char v_, c_, e_, s_;
};

// The strong test: SegmentStarts against the segment reader over many random
// interchanges, from every offset.
TEST(SegmentStartsTest, AgreesWithTheReaderFromEveryOffset) {
  TempFile file;
  ASSERT_GE(file.fd(), 0);
  InterchangeMaker maker(20240611);
  std::mt19937 pick(7);
  std::size_t checked = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string input = maker.Make();
    ASSERT_TRUE(file.Write(input));
    for (std::string_view tag : {kTags[0], kTags[pick() % std::size(kTags)]}) {
      bool usable = false;
      std::string bad = CheckSegmentStarts(file.fd(), input, tag, &usable);
      ASSERT_EQ(bad, "") << "tag " << tag << " in \"" << Quoted(input) << "\"";
      checked += usable;
    }
  }
  // Most interchanges have usable separators; the rest are still checked for Usable().
  EXPECT_GT(checked, 4000u);
}

// Interchanges longer than one read-ahead step, so that a FileBytes reads
// them in several pieces, forwards and backwards.
TEST(SegmentStartsTest, AgreesWithTheReaderOverLongInput) {
  TempFile file;
  ASSERT_GE(file.fd(), 0);
  InterchangeMaker maker(99);
  for (int i = 0; i < 2; ++i) {
    std::string input;
    while (input.size() < 3 * FileBytes::kStep) {
      std::string part = maker.Make();
      if (part.compare(0, 3, "UNA") == 0) continue;
      input += part;
      // Long values, some longer than a look back.
      if (input.size() % 5 == 0) input += "X+" + std::string(input.size() % (2 * FileBytes::kBackStep), 'a') + "'";
    }
    ASSERT_TRUE(file.Write(input));
    bool usable = false;
    ASSERT_EQ(CheckSegmentStarts(file.fd(), input, "S06", &usable, 61), "");
    EXPECT_TRUE(usable);
  }
}

// The rules one at a time, with the default separators.
TEST(SegmentStartsTest, Rules) {
  struct Case {
    std::string_view input;
    std::uint64_t from;
    Found want;
    std::uint64_t at, end;
  };
  const Case cases[] = {
      {"A'S06+x'", 0, Found::kYes, 2, 8},
      {"A'S06+x'", 2, Found::kYes, 2, 8},
      {"A'S06+x'", 3, Found::kNone, 0, 0},
      {"S06+x'S06+y'", 0, Found::kYes, 0, 6},
      {"S06+x'S06+y'", 1, Found::kYes, 6, 12},
      // A terminator after an odd run of release characters is data.
      {"A?'S06+x'", 0, Found::kNone, 0, 0},
      {"A?\?'S06+x'", 0, Found::kYes, 4, 10},
      {"A?\?\?'S06+x'", 0, Found::kNone, 0, 0},
      {"A?\??\?'S06+x'", 0, Found::kYes, 6, 12},
      {"?'S06+x'S06+y'", 0, Found::kYes, 8, 14},
      {"?\?'S06+x'", 1, Found::kYes, 3, 9},
      {"A'S06+x?'S06+y'B'S06+z'", 3, Found::kYes, 17, 23},
      {"A'S06+x?\?'S06+y'", 3, Found::kYes, 10, 16},
      // Line breaks after a terminator come before the next segment.
      {"A'\r\nS06+x'", 0, Found::kYes, 4, 10},
      {"A'\r\nS06+x'", 3, Found::kYes, 4, 10},
      {"A'\n\n\nS06+x'", 2, Found::kYes, 5, 11},
      {"'\nS06+x'", 2, Found::kYes, 2, 8},
      {"A'\nS06+x'\r\n", 5, Found::kNone, 0, 0},
      // A line break inside a segment, or a released one, begins nothing.
      {"A+\nS06+x'", 0, Found::kNone, 0, 0},
      {"A?\nS06+x'", 3, Found::kNone, 0, 0},
      {"A?'\nS06+x'", 0, Found::kNone, 0, 0},
      // The tag must be followed by a separator or the terminator.
      {"A'S06x'", 0, Found::kNone, 0, 0},
      {"A'S066+x'S06+y'", 0, Found::kYes, 9, 15},
      {"A'S0+x'S06+y'", 0, Found::kYes, 7, 13},
      {"A'S06:'", 0, Found::kYes, 2, 7},
      {"A'S06'", 0, Found::kYes, 2, 6},
      {"A'S06?+x'", 0, Found::kNone, 0, 0},
      // A tag written with a release character is not found.
      {"A'S?06+x'", 0, Found::kNone, 0, 0},
      {"A'?S06+x'", 0, Found::kNone, 0, 0},
      // An unterminated segment is no answer.
      {"A'S06+x", 0, Found::kNone, 0, 0},
      {"A'S06+x?'", 0, Found::kNone, 0, 0},
      {"A'S06", 0, Found::kNone, 0, 0},
  };
  TempFile file;
  ASSERT_GE(file.fd(), 0);
  MemorySource none{std::string_view()};
  auto [like, err] = SegmentReader::Open(none);
  SegmentStarts starts(like, "S06");
  ASSERT_TRUE(starts.Usable());
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + Quoted(c.input) + "\" from " + std::to_string(c.from));
    ASSERT_TRUE(file.Write(c.input));
    FileBytes bytes(file.fd(), 0, c.input.size());
    SegmentStarts::Start got;
    ASSERT_EQ(starts.First(bytes, c.from, &got), c.want);
    if (c.want == Found::kYes) {
      EXPECT_EQ(got.at, c.at);
      EXPECT_EQ(got.end, c.end);
    }
  }
}

TEST(SegmentStartsTest, Usable) {
  struct Case {
    std::string_view una;
    std::string_view tag;
    bool want;
  };
  const Case cases[] = {
      {"UNA:+.? '", "S06", true},   {"UNA|*.! ~", "S06", true},
      {"UNA::.? '", "S06", false},                                 // two separators alike
      {"UNA:+.: '", "S06", false},                                 // release character as a value separator
      {"UNA:+.? :", "S06", false},  {"UNA:+.? \n", "S06", false},  // a line break as a separator
      {"UNA\r+.? '", "S06", false}, {"UNA:+.\n '", "S06", false},
      {"UNA:0.? '", "S06", false},  // a separator among the tag's bytes
      {"UNA:+.S '", "S06", false},  {"UNA:+.? 6", "S06", false},
      {"UNA:+.? '", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.una));
    MemorySource src(c.una);
    auto [like, err] = SegmentReader::Open(src);
    ASSERT_FALSE(err);
    EXPECT_EQ(SegmentStarts(like, c.tag).Usable(), c.want);
  }
}

// A read that fails, or a file shorter than its FileBytes says, is
// kReadFailed, from the first segment or from further on.
TEST(SegmentStartsTest, ReadFailures) {
  const std::string input = "A'B'S06+x'C'S06+y'";
  MemorySource none{std::string_view()};
  auto [like, err] = SegmentReader::Open(none);
  SegmentStarts starts(like, "S06");
  TempFile file;
  ASSERT_TRUE(file.Write(input));
  TempFile closed;
  const int closed_fd = dup(closed.fd());
  ASSERT_GE(closed_fd, 0);
  close(closed_fd);
  struct Case {
    const char* name;
    int fd;
    std::uint64_t end;
  };
  const Case cases[] = {
      {"closed", closed_fd, input.size()},
      {"invalid", -1, input.size()},
      {"short", file.fd(), input.size() + 1},
      {"far past the end", file.fd(), 10 * FileBytes::kStep},
  };
  for (const Case& c : cases) {
    for (std::uint64_t from : {std::uint64_t{0}, std::uint64_t{5}, std::uint64_t{input.size()}}) {
      SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(from));
      FileBytes bytes(c.fd, 0, c.end);
      SegmentStarts::Start got;
      EXPECT_EQ(starts.First(bytes, from, &got), Found::kReadFailed);
    }
  }
}

}  // namespace
}  // namespace edi
