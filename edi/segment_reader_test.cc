#include "edi/segment_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "edi/byte_source_testing.h"
#include "edi/segment_starts_testing.h"
#include "edi/segment_testing.h"
#include "util/unexpected.h"

namespace edi {
namespace {

using Elements = Segment::Lists;

// Reads every segment of input (delivered in chunks of at most chunk bytes)
// until the first error, which is returned beside the segments.
struct ReadAll {
  std::vector<Elements> segments;
  util::Error err;
};
ReadAll ReadSegments(const std::string& input, std::size_t chunk = static_cast<std::size_t>(-1),
                     bool latin1_conversion = false) {
  MemorySource src(input, chunk);
  auto [p, err] = SegmentReader::Open(src);
  ReadAll out;
  if (err) {
    out.err = err;
    return out;
  }
  p.SetLatin1Conversion(latin1_conversion);
  for (;;) {
    auto [seg, e] = p.NextSegment();
    if (e) {
      out.err = e;
      return out;
    }
    out.segments.push_back(ToLists(seg));
  }
}

// The reader must give the same result however the input is split into reads.
class ChunkedTest : public ::testing::TestWithParam<std::size_t> {};
INSTANTIATE_TEST_SUITE_P(Chunks, ChunkedTest, ::testing::Values(1, 2, 7, 4096, static_cast<std::size_t>(-1)));

TEST_P(ChunkedTest, SegmentsAndSeparators) {
  struct Case {
    std::string input;
    std::vector<Elements> want;
  };
  const Case cases[] = {
      {"UNB+UNOC:3'UNH+1'", {{{"UNB"}, {"UNOC", "3"}}, {{"UNH"}, {"1"}}}},
      // A separator before the terminator gives an empty last element.
      {"A+B+'123456789", {{{"A"}, {"B"}, {""}}}},
      {"AAAAAAAA''", {{{"AAAAAAAA"}}, {{""}}}},
      {"NAD+GP++:'xxxxxxxx", {{{"NAD"}, {"GP"}, {""}, {"", ""}}}},
      // Released separators, terminator and release character are data.
      {"FTX+a?+b?:c??d?'e+x'", {{{"FTX"}, {"a+b:c?d'e"}, {"x"}}}},
      // A lone release character at the end of a value takes the terminator.
      {"FTX+ab?'NXT+1'", {{{"FTX"}, {"ab'NXT"}, {"1"}}}},
      // Line breaks are skipped only ahead of a segment; a space is not.
      {"\r\n\nA+1'\r\n\r\nB+x\ry\nz'\n C'\n", {{{"A"}, {"1"}}, {{"B"}, {"x\ry\nz"}}, {{" C"}}}},
      {"A+?\r?\n'\r\nB'?\nC'", {{{"A"}, {"\r\n"}}, {{"B"}}, {{"\nC"}}}},
      // The default advice is read and consumed.
      {"UNA:+.? 'UNB+UNOC:3'", {{{"UNB"}, {"UNOC", "3"}}}},
      {"UNA:+.? '\r\nUNB+X'", {{{"UNB"}, {"X"}}}},
      // Other separators replace the defaults everywhere.
      {"UNA!^,# |UNB^A!B|X+Y:Z'?#|#^##|", {{{"UNB"}, {"A", "B"}}, {{"X+Y:Z'?|^#"}}}},
      // Ahead of other bytes the advice is an ordinary segment.
      {"\nUNA:+.? 'UNB+X'", {{{"UNA", ""}, {". "}}, {{"UNB"}, {"X"}}}},
      {" UNA:+.? 'UNB'", {{{" UNA", ""}, {". "}}, {{"UNB"}}}},
      // An unterminated last segment is never returned.
      {"UNB+1'UNZ+1", {{{"UNB"}, {"1"}}}},
      {"UNA:+.? '", {}},
      {"123456789", {}},
  };
  for (const Case& c : cases) {
    ReadAll got = ReadSegments(c.input, GetParam());
    EXPECT_EQ(got.err, util::ErrEOF) << c.input;
    EXPECT_EQ(got.segments, c.want) << c.input;
  }
}

// Long segments, many separators, segments across buffer refills.
TEST_P(ChunkedTest, LargeSegments) {
  std::string many = "A";
  Elements want{{"A"}};
  for (int i = 0; i < 300; ++i) {
    many += i % 2 ? "+x?+" : ":y";
    if (i % 2) {
      want.push_back({"x+"});
    } else {
      want.back().push_back("y");
    }
  }
  std::string input;
  std::vector<Elements> all;
  for (int i = 0; i < 40; ++i) {
    input += many + "'\r\n";
    all.push_back(want);
    input += "DTM+137:20211201" + std::to_string(i) + "'";
    all.push_back({{"DTM"}, {"137", "20211201" + std::to_string(i)}});
  }
  ReadAll got = ReadSegments(input, GetParam(), true);
  EXPECT_EQ(got.err, util::ErrEOF);
  EXPECT_EQ(got.segments, all);
}

TEST_P(ChunkedTest, ShortInputFailsAtCreation) {
  for (std::string input : {"", "A'", "UNB+1:2'", "UNA:+.? "}) {
    MemorySource src(input, GetParam());
    auto [p, err] = SegmentReader::Open(src);
    EXPECT_EQ(err, util::ErrEOF) << input;
    EXPECT_EQ(err.Text(), "EOF");
  }
}

TEST_P(ChunkedTest, ConversionFromLatin1) {
  std::string input = "UNB+\xe9\xc3'";
  EXPECT_EQ(ReadSegments(input + "1234", GetParam(), false).segments, (std::vector<Elements>{{{"UNB"}, {"\xe9\xc3"}}}));
  EXPECT_EQ(ReadSegments(input + "1234", GetParam(), true).segments,
            (std::vector<Elements>{{{"UNB"}, {"\xc3\xa9\xc3\x83"}}}));
  // Separators are matched on the raw bytes, before conversion.
  EXPECT_EQ(ReadSegments("UNA:\xe9.? \xa7"
                         "A\xe9?\xa7\xe9"
                         "B\xa7",
                         GetParam(), true)
                .segments,
            (std::vector<Elements>{{{"A"}, {"\xc2\xa7"}, {"B"}}}));
}

TEST_P(ChunkedTest, ValueBufferLimit) {
  auto segment = [](std::string value) { return "FTX+" + value + "'123456789"; };
  std::string full(kValueBufferSize, 'x');
  ReadAll ok = ReadSegments(segment(full), GetParam());
  ASSERT_EQ(ok.segments.size(), 1u);
  EXPECT_EQ(ok.segments[0][1][0], full);
  EXPECT_THROW(ReadSegments(segment(full + "x"), GetParam()), util::UnexpectedFailure);
  // Released bytes count as stored bytes.
  EXPECT_THROW(ReadSegments(segment(full + "?+"), GetParam()), util::UnexpectedFailure);
  EXPECT_EQ(ReadSegments(segment(full.substr(1) + "?+"), GetParam()).segments.size(), 1u);
  // With conversion on the limit applies to the converted bytes.
  std::string high(kValueBufferSize / 2, '\xe9');
  ReadAll conv = ReadSegments(segment(high), GetParam(), true);
  ASSERT_EQ(conv.segments.size(), 1u);
  EXPECT_EQ(conv.segments[0][1][0].size(), kValueBufferSize);
  EXPECT_THROW(ReadSegments(segment(high + "a"), GetParam(), true), util::UnexpectedFailure);
  EXPECT_THROW(ReadSegments(segment(std::string(kValueBufferSize - 1, 'a') + "\xe9"), GetParam(), true),
               util::UnexpectedFailure);
  // Each value has the whole buffer to itself.
  EXPECT_EQ(ReadSegments(segment(full + ":" + full + "+" + full), GetParam()).segments.size(), 1u);
}

// The four service characters in force: component separator, data element
// separator, release character, segment terminator.
std::string Separators(const SegmentReader& r) {
  return {r.ComponentSeparator(), r.DataElementSeparator(), r.ReleaseCharacter(), r.SegmentTerminator()};
}

TEST(SegmentReaderTest, ValueTooLongHasAClearText) {
  std::string input = "FTX+" + std::string(kValueBufferSize + 1, 'x') + "'";
  try {
    ReadSegments(input);
    FAIL() << "no failure";
  } catch (const util::UnexpectedFailure& f) {
    EXPECT_EQ(f.Text(), "EDIFACT value longer than 8192 bytes");
  }
}

TEST(SegmentReaderTest, PeekThenNext) {
  MemorySource src("UNB+1'UNH+\xe9'BGM'");
  auto [p, err] = SegmentReader::Open(src);
  ASSERT_FALSE(err);
  auto [first, e1] = p.NextSegment();
  EXPECT_EQ(first.Tag(), "UNB");
  auto [peeked, e2] = p.PeekSegment();
  ASSERT_NE(peeked, nullptr);
  EXPECT_EQ(peeked->Tag(), "UNH");
  auto [again, e3] = p.PeekSegment();
  EXPECT_EQ(again, peeked);
  // The look-ahead keeps the form it was read in.
  p.SetLatin1Conversion(true);
  auto [unh, e4] = p.NextSegment();
  EXPECT_EQ(unh.Value(1, 0), "\xe9");
  auto [bgm, e5] = p.NextSegment();
  EXPECT_EQ(bgm.Tag(), "BGM");
  // The end of input is reported again and again, and a failed peek leaves
  // the look-ahead empty.
  for (int i = 0; i < 3; ++i) {
    auto [none, e6] = p.PeekSegment();
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(e6, util::ErrEOF);
    auto [empty, e7] = p.NextSegment();
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(e7, util::ErrEOF);
  }
}

TEST(SegmentReaderTest, AdviceSetsSeparatorsAndNothingElseWithout) {
  MemorySource with("UNA!^,# |UNB|");
  auto [p, err] = SegmentReader::Open(with);
  ASSERT_FALSE(err);
  EXPECT_EQ(Separators(p), "!^#|");
  MemorySource without("UNB+UNOC:3'");
  auto [q, err2] = SegmentReader::Open(without);
  ASSERT_FALSE(err2);
  EXPECT_EQ(Separators(q), ":+?'");
  EXPECT_FALSE(q.Latin1Conversion());
  auto [seg, err3] = q.NextSegment();
  EXPECT_EQ(ToEdi(seg), "UNB+UNOC:3'");
}

TEST(SegmentReaderTest, ToEdiReadsBack) {
  Segment s{{{"FTX"}, {"a:b", "c+d"}, {}, {"it's ?", ""}, {"\r\nline"}}};
  ReadAll got = ReadSegments(ToEdi(s) + "\nUNB'");
  ASSERT_FALSE(got.segments.empty());
  Elements want = ToLists(s);
  want[2] = {""};  // an element with no values reads back as one empty value
  EXPECT_EQ(got.segments[0], want);
  // Read under other separators, a segment is still written with the defaults.
  ReadAll other = ReadSegments("UNA!^,# |UNB^A!B'C|");
  EXPECT_EQ(ToEdi(Segment{other.segments[0]}), "UNB+A:B?'C'");
}

// Release characters (and bytes to convert) at every position relative to
// the sixteen-byte chunks the reader scans, over several chunks, and in
// numbers past what one segment's tables hold: the segments equal those read
// one byte at a time, with the conversion on and off.
TEST(SegmentReaderTest, ReleasesAcrossChunksMatchBytewiseReading) {
  const char* releases[] = {"?+", "?:", "?'", "??", "?\?\?'", "????", "?\r", "?x?+?:", "\xe9?+", "?\xe9"};
  for (const char* r : releases) {
    for (std::size_t pad = 0; pad < 140; ++pad) {
      std::string seg = "FTX+" + std::string(pad, 'a') + r + "b:c+d'";
      std::string input = seg + seg.substr(0, pad % 67) + "e'" + seg + "NXT'";
      for (bool convert : {false, true}) {
        ReadAll fast = ReadSegments(input, static_cast<std::size_t>(-1), convert);
        ReadAll bytewise = ReadSegments(input, 1, convert);
        EXPECT_EQ(fast.err, util::ErrEOF);
        EXPECT_EQ(fast.segments, bytewise.segments) << input;
        EXPECT_EQ(fast.segments.size(), 4u) << input;
      }
    }
  }
  std::string many;
  for (int i = 0; i < 100; ++i) many += "?+x";
  ReadAll got = ReadSegments("FTX+" + many + "'123456789");
  ASSERT_EQ(got.segments.size(), 1u);
  EXPECT_EQ(got.segments[0][1][0].size(), 200u);
}

// Segments read with released or converted bytes are stored with room to
// spare; they still equal the same segment built by hand, and their copies.
TEST_P(ChunkedTest, ReadSegmentsEqualBuiltOnes) {
  MemorySource src("UNB+a?+b:\xe9?:'UNH+1'", GetParam());
  auto [p, err] = SegmentReader::Open(src);
  ASSERT_FALSE(err);
  p.SetLatin1Conversion(true);
  auto [seg, e] = p.NextSegment();
  ASSERT_FALSE(e);
  Segment built{{{"UNB"}, {"a+b", "\xc3\xa9:"}}};
  EXPECT_EQ(seg, built);
  Segment copy = seg;
  EXPECT_EQ(copy, built);
  EXPECT_EQ(copy.Value(1, 1), "\xc3\xa9:");
}

// A byte source that gives its data and then a failure instead of the end.
class FailingSource : public ByteSource {
 public:
  explicit FailingSource(std::string data) : data_(std::move(data)) {}
  util::Result<std::size_t> Read(char* buf, std::size_t n) override {
    if (data_.empty()) return {0, err_};
    std::size_t k = std::min(n, data_.size());
    data_.copy(buf, k);
    data_.erase(0, k);
    return {k, util::Error()};
  }
  util::Error err_ = util::Error::New("read in: input/output error");

 private:
  std::string data_;
};

TEST(SegmentReaderTest, ReadErrorsPassUnchanged) {
  FailingSource early("UNB");
  auto [p, err] = SegmentReader::Open(early);
  EXPECT_EQ(err, early.err_);
  FailingSource late("UNB+1'UNH+1");
  auto [q, err2] = SegmentReader::Open(late);
  ASSERT_FALSE(err2);
  EXPECT_FALSE(q.NextSegment().err);
  EXPECT_EQ(q.NextSegment().err, late.err_);
  EXPECT_EQ(q.NextSegment().err, late.err_);
}

TEST(ByteSourceTest, FileDescriptor) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "UNB+1'UNH+2'", 12), 12);
  close(fds[1]);
  FdSource src(fds[0], "/dev/stdin");
  auto [p, err] = SegmentReader::Open(src);
  ASSERT_FALSE(err);
  EXPECT_EQ(p.NextSegment().value.Tag(), "UNB");
  EXPECT_EQ(p.NextSegment().value.Tag(), "UNH");
  EXPECT_EQ(p.NextSegment().err, util::ErrEOF);
  close(fds[0]);

  int dir = open("edi", O_RDONLY);
  ASSERT_GE(dir, 0);
  FdSource d(dir, "edi");
  EXPECT_EQ(SegmentReader::Open(d).err.Text(), "read edi: is a directory");
  close(dir);
}

// A file is read again where its source began, however far the source has
// read; a source resuming the file at an offset leaves the descriptor's own
// offset alone. A pipe and bytes in memory cannot be read again.
TEST(ByteSourceTest, ReadAgainFromItsFile) {
  const std::string bytes = "--UNB+1'UNH+2'";
  testing::TempFile file;
  ASSERT_TRUE(file.Write(bytes));
  ASSERT_EQ(lseek(file.fd(), 2, SEEK_SET), 2);
  FdSource src(file.fd(), "x.edi");
  auto [p, err] = SegmentReader::Open(src);
  ASSERT_FALSE(err);
  EXPECT_EQ(p.NextSegment().value.Tag(), "UNB");
  std::optional<RereadableFile> again = src.Rereadable();
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->fd, file.fd());
  EXPECT_EQ(again->origin, 2u);
  EXPECT_EQ(again->size, bytes.size());
  EXPECT_EQ(again->name, "x.edi");

  const off_t offset = lseek(file.fd(), 0, SEEK_CUR);
  FdSource resumed(file.fd(), "x.edi", again->origin + p.LastSegmentStart() + 6);
  SegmentReader q = SegmentReader::Continue(resumed, p);
  EXPECT_EQ(q.NextSegment().value.Tag(), "UNH");
  EXPECT_EQ(q.NextSegment().err, util::ErrEOF);
  EXPECT_EQ(lseek(file.fd(), 0, SEEK_CUR), offset);
  ASSERT_TRUE(resumed.Rereadable().has_value());
  EXPECT_EQ(resumed.Rereadable()->origin, 8u);

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  FdSource piped(fds[0], "/dev/stdin");
  EXPECT_FALSE(piped.Rereadable().has_value());
  close(fds[0]);
  close(fds[1]);
  EXPECT_FALSE(MemorySource(bytes).Rereadable().has_value());
}

// A range of a file: its bytes and no others, read past the reader's buffer
// and the source's read-ahead, the descriptor's offset left alone; handed
// out whole, then read past. A range past the file's end fails once the
// file ends, and so does a descriptor that cannot be read.
TEST(ByteSourceTest, FileRange) {
  std::string bytes = "xx";
  for (int i = 0; bytes.size() < FileRangeSource::kReadAhead + 5000; ++i) bytes += "SEG+" + std::to_string(i) + "'";
  const std::size_t end = bytes.size();
  bytes += "TAIL'";
  testing::TempFile file;
  ASSERT_TRUE(file.Write(bytes));
  const off_t offset = lseek(file.fd(), 0, SEEK_CUR);

  FileRangeSource range(file.fd(), "x.edi", 2, end);
  MemorySource like_src("UNB+1'UNH+2'");
  SegmentReader p = SegmentReader::Continue(range, SegmentReader::Open(like_src).value);
  std::string read;
  for (;;) {
    auto [seg, e] = p.NextSegment();
    if (e) {
      EXPECT_EQ(e, util::ErrEOF);
      break;
    }
    read += ToEdi(seg);
  }
  EXPECT_TRUE(read == bytes.substr(2, end - 2));
  EXPECT_TRUE(range.AllRead());
  EXPECT_TRUE(range.ReadPast());
  EXPECT_FALSE(range.Failed());
  EXPECT_EQ(lseek(file.fd(), 0, SEEK_CUR), offset);

  FileRangeSource beyond(file.fd(), "x.edi", bytes.size() - 5, bytes.size() + 10);
  char buf[64];
  EXPECT_EQ(beyond.Read(buf, sizeof buf).value, 5u);
  EXPECT_FALSE(beyond.Failed());
  EXPECT_EQ(beyond.Read(buf, sizeof buf).err, util::ErrEOF);
  EXPECT_TRUE(beyond.Failed());
  EXPECT_FALSE(beyond.AllRead());

  int dir = open("edi", O_RDONLY);
  ASSERT_GE(dir, 0);
  FileRangeSource d(dir, "edi", 0, 10);
  EXPECT_EQ(d.Read(buf, sizeof buf).err.Text(), "read edi: is a directory");
  EXPECT_TRUE(d.Failed());
  close(dir);
}

TEST(ByteSourceTest, Stream) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::fputs("UNB+1'UNH+2'", f);
  std::rewind(f);
  testing::FileSource src(f);
  auto [p, err] = SegmentReader::Open(src);
  ASSERT_FALSE(err);
  EXPECT_EQ(p.NextSegment().value.Tag(), "UNB");
  EXPECT_EQ(p.NextSegment().value.Tag(), "UNH");
  EXPECT_EQ(p.NextSegment().err, util::ErrEOF);
  std::fclose(f);
}

}  // namespace
}  // namespace edi
