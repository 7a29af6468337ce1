#include "transcarta/page_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/warn.h"

namespace transcarta {
namespace {

// A temporary file standing in for standard output.
class Sink {
 public:
  Sink() {
    char name[] = "/tmp/page_writer_testXXXXXX";
    fd_ = mkstemp(name);
    // The file loses its name at once but lives on until the descriptor is closed, so nothing is
    // left behind when a test fails.
    unlink(name);
  }
  ~Sink() { close(fd_); }
  int fd() const { return fd_; }
  // Bytes that reached the descriptor so far.
  size_t Size() const { return static_cast<size_t>(lseek(fd_, 0, SEEK_END)); }
  std::string Content() const {
    std::string out(Size(), '\0');
    // pread takes its own position and leaves the file offset alone, so reading does not disturb
    // later writes.
    pread(fd_, out.data(), out.size(), 0);
    return out;
  }

 private:
  int fd_;
};

TEST(PageWriter, PassesContentOnOnlyWhenTheBufferCannotTakeAWrite) {
  struct Step {
    size_t write;
    size_t sent_after;  // total bytes passed on (written or held back) after the write
    size_t buffered_after;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"small writes stay", {{10, 0, 10}, {100, 0, 110}}},
      {"empty writes", {{0, 0, 0}, {5, 0, 5}, {0, 0, 5}}},
      {"exactly full stays", {{4096, 0, 4096}, {1, 4096, 1}}},
      {"topped up then passed on", {{4000, 0, 4000}, {200, 4096, 104}}},
      {"large into empty goes straight", {{10000, 10000, 0}, {5, 10000, 5}}},
      {"top-up, then the large rest goes straight", {{10, 0, 10}, {10000, 10010, 0}}},
      // 4086 of the 8000 top the buffer up; the other 3914 fit and stay.
      {"top-up, then the rest fits", {{10, 0, 10}, {8000, 4096, 3914}}},
  };
  for (const Case& c : cases) {
    Sink sink;
    PageWriter w(sink.fd());
    std::string all;
    char fill = 'a';
    for (const Step& s : c.steps) {
      std::string data(s.write, fill++);
      all += data;
      EXPECT_FALSE(w.Write(data)) << c.name;
      EXPECT_EQ(sink.Size() + w.Held(), s.sent_after) << c.name;
      EXPECT_EQ(w.Buffered(), s.buffered_after) << c.name;
    }
    EXPECT_FALSE(w.Flush());
    EXPECT_EQ(w.Buffered(), 0u);
    EXPECT_EQ(sink.Content(), all) << c.name;
  }
}

TEST(PageWriter, HoldsBackWhatItPassesOnUntilStandardErrorIsWritten) {
  Sink sink;
  // Both streams on one file, standard error buffered as in the program.
  const int saved_stderr = dup(STDERR_FILENO);
  ASSERT_GE(saved_stderr, 0);
  ASSERT_EQ(dup2(sink.fd(), STDERR_FILENO), STDERR_FILENO);
  platform::SetStderrBuffered(true);
  const std::string a(10000, 'a'), b(5000, 'b'), c(100000, 'c');
  {
    PageWriter w(sink.fd(), PageWriter::HoldBack::kAlways);
    // 10 bytes buffered, topped up to the first write; the rest of a is
    // passed on whole.
    EXPECT_FALSE(w.Write("0123456789"));
    EXPECT_FALSE(w.Write(a));
    // The first write went out at once; the rest of a is held back.
    EXPECT_EQ(sink.Size(), PageWriter::kSize);
    EXPECT_EQ(w.Held(), 10 + a.size() - PageWriter::kSize);
    platform::WarnLine("w");
    EXPECT_EQ(sink.Size(), PageWriter::kSize);
    // Passing b on writes what was held, then the diagnostic; b is held.
    EXPECT_FALSE(w.Write(b));
    EXPECT_EQ(sink.Size(), 10 + a.size() + 2);
    EXPECT_EQ(w.Held(), b.size());
    // More than can be held goes out, after what was held.
    EXPECT_FALSE(w.Write(c));
    EXPECT_EQ(sink.Size(), 10 + a.size() + 2 + b.size() + c.size());
    EXPECT_FALSE(w.Write("d"));
    platform::WarnLine("e");
    EXPECT_FALSE(w.Flush());
  }
  platform::SetStderrBuffered(false);
  ASSERT_EQ(dup2(saved_stderr, STDERR_FILENO), STDERR_FILENO);
  close(saved_stderr);
  const std::string want = "0123456789" + a + "w\n" + b + c + "e\n" + "d";
  const std::string got = sink.Content();
  EXPECT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want) << "first difference at "
                           << std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first - got.begin();
}

TEST(PageWriter, HoldsBackOnlyIntoPipesAndSockets) {
  Sink file;
  PageWriter to_file(file.fd());
  EXPECT_FALSE(to_file.Write(std::string(10000, 'f')));
  EXPECT_EQ(to_file.Held(), 0u);
  EXPECT_EQ(file.Size(), 10000u);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    PageWriter to_pipe(fds[1]);
    EXPECT_FALSE(to_pipe.Write("0123456789"));
    EXPECT_FALSE(to_pipe.Write(std::string(10000, 'p')));
    EXPECT_EQ(to_pipe.Held(), 10010 - PageWriter::kSize);
  }
  close(fds[1]);
  std::string read_back;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) read_back.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  // The writer's end writes what it held (what the buffer held is left to
  // Flush).
  EXPECT_EQ(read_back, "0123456789" + std::string(10000, 'p'));
}

TEST(PageWriter, FailureIsStickyAndNamesStandardOutput) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[1]);
  // The descriptor is open but not writable, which gives "bad file descriptor" rather than a
  // broken pipe.
  PageWriter w(fds[0]);  // the read end: writes fail
  // Three bytes only enter the buffer, so the failure first appears at Flush.
  EXPECT_FALSE(w.Write("abc"));
  util::Error err = w.Flush();
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Text(), "write /dev/stdout: bad file descriptor");
  // 5000 bytes exceed the 4096 of the buffer, so this write cannot succeed by buffering alone and
  // must return the remembered failure.
  EXPECT_EQ(w.Write(std::string(5000, 'x')), err);
  EXPECT_EQ(w.Flush(), err);
  close(fds[0]);
}

TEST(ErrorBlock, EscapesInOnePass) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"", ""},
      {"open x: no such file", "open x: no such file"},
      {"a<b & c>d", "a&lt;b &amp; c&gt;d"},
      {"\"q\" 'a'", "&#34;q&#34; &#39;a&#39;"},
      {"&lt;", "&amp;lt;"},  // no double decoding
      {std::string("a\0b", 3),
       "a\xEF\xBF\xBD"
       "b"},
      {"\xE9\n\t\x7f", "\xE9\n\t\x7f"},  // other bytes copied
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorBlock(c.in), "<div class=\"error\"><strong>Error:</strong> " + c.want + "</div>") << c.in;
  }
}

TEST(ErrorBlock, Markup) {
  EXPECT_EQ(ErrorBlock("EOF"), "<div class=\"error\"><strong>Error:</strong> EOF</div>");
  EXPECT_EQ(ErrorBlock("<x>"), "<div class=\"error\"><strong>Error:</strong> &lt;x&gt;</div>");
}

}  // namespace
}  // namespace transcarta
