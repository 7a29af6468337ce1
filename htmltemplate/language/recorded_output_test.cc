#include "htmltemplate/language/recorded_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace htmltemplate {
namespace {

// Logs each write it gets and each diagnostic the thread writes meanwhile.
class Log : public util::Writer, public platform::StderrSink {
 public:
  std::vector<std::string> events;
  int fail_at = -1;  // the write that fails, counted from 0

  void Take(std::string_view text) override { events.push_back("E:" + std::string(text)); }

 protected:
  util::Error WriteOut(std::string_view data) override {
    if (fail_at-- == 0) return util::Error::New("disk full");
    events.push_back("W" + std::to_string(data.size()) + ":" + std::string(data.substr(0, 3)));
    return {};
  }
};

TEST(RecordedOutputTest, LargeWritesStayWholeAndDiagnosticsKeepTheirPlace) {
  const std::size_t big = util::kWriteBufferSize + 1;
  RecordedOutput rec;
  EXPECT_FALSE(rec.Write("abc"));
  EXPECT_FALSE(rec.Write("def"));
  rec.Take("one\n");
  EXPECT_FALSE(rec.Write(std::string(big, 'x')));
  EXPECT_FALSE(rec.Write(std::string(util::kWriteBufferSize - 1, 'y')));
  EXPECT_FALSE(rec.Write("zz"));
  rec.Take("two\n");

  Log log;
  platform::StderrSink* before = platform::SetThreadStderrSink(&log);
  EXPECT_FALSE(rec.HandOn(log));
  platform::SetThreadStderrSink(before);
  const std::vector<std::string> want = {"W6:abc", "E:one\n", "W" + std::to_string(big) + ":xxx",
                                         // The small writes after it are joined, then cut at the buffer size.
                                         "W" + std::to_string(util::kWriteBufferSize) + ":yyy", "W1:z", "E:two\n"};
  EXPECT_EQ(log.events, want);

  // A failing write stops the hand-over: nothing after it is written.
  Log failing;
  failing.fail_at = 1;
  before = platform::SetThreadStderrSink(&failing);
  util::Error err = rec.HandOn(failing);
  platform::SetThreadStderrSink(before);
  EXPECT_EQ(err.Text(), "disk full");
  EXPECT_EQ(failing.events, (std::vector<std::string>{"W6:abc", "E:one\n"}));

  rec.Clear();
  EXPECT_EQ(rec.size(), 0u);
}

// Many small writes fill the recording buffer by buffer; the bytes come out
// as written, in pieces of the buffer size, a diagnostic in its place.
TEST(RecordedOutputTest, SmallWritesAcrossManyBuffers) {
  RecordedOutput rec;
  std::string want;
  for (int i = 0; i < 5000; ++i) {
    std::string piece = std::to_string(i) + ",";
    if (i == 4000) rec.Take("mid\n");
    if (i == 4000) want += "|";
    EXPECT_FALSE(rec.Write(piece));
    want += piece;
  }
  EXPECT_EQ(rec.size(), want.size() - 1);
  RecordedOutput copy = rec;
  rec.Clear();
  EXPECT_FALSE(rec.Write("after clear"));

  class Joined : public util::Writer, public platform::StderrSink {
   public:
    std::string text;
    std::size_t largest = 0;
    void Take(std::string_view t) override { text += t == "mid\n" ? "|" : "?"; }

   protected:
    util::Error WriteOut(std::string_view data) override {
      largest = std::max(largest, data.size());
      text.append(data);
      return {};
    }
  } joined;
  platform::StderrSink* before = platform::SetThreadStderrSink(&joined);
  EXPECT_FALSE(copy.HandOn(joined));
  platform::SetThreadStderrSink(before);
  EXPECT_EQ(joined.text, want);
  EXPECT_EQ(joined.largest, util::kWriteBufferSize);
}

}  // namespace
}  // namespace htmltemplate
