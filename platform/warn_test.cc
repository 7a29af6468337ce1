#include "platform/warn.h"

#include <gtest/gtest.h>

#include <string>

#include "util/stderr_capture_testing.h"

namespace platform {
namespace {

using util::testing::StderrCapture;

TEST(Warn, WritesTheFormattedLineToStandardError) {
  StderrCapture capture;
  Warn("EdiDate: Invalid date %v for format %v: %v",
       {Value::String("2021"), Value::String("CCYYMMDD"), Value::Error("Unknown date format")});
  Warn("n=%v q=%q %s", {Value::Int(5), Value::String("a\"b")});
  Warn("", {});
  EXPECT_EQ(capture.Take(),
            "EdiDate: Invalid date 2021 for format CCYYMMDD: Unknown date format\n"
            "n=5 q=\"a\\\"b\" %!s(MISSING)\n"
            "\n");
  EXPECT_EQ(capture.Take(), "");
}

TEST(Warn, LongLinesArriveWhole) {
  StderrCapture capture;
  std::string text(1 << 20, 'x');
  Warn("%v", {Value::String(text)});
  EXPECT_EQ(capture.Take(), text + "\n");
}

// Buffered, the bytes are held until flushed, in the order written; what
// does not fit goes out after what was held; a line longer than the
// buffer goes out whole.
TEST(Warn, BufferedHoldsBytesInOrderUntilFlushed) {
  StderrCapture capture;
  SetStderrBuffered(true);
  Warn("one %v", {Value::Int(1)});
  WriteStderr("two\n");
  WarnLine("three");
  EXPECT_EQ(capture.Take(), "");
  FlushStderr();
  EXPECT_EQ(capture.Take(), "one 1\ntwo\nthree\n");

  const std::string fill(kStderrBufferSize - 10, 'a');
  WarnLine(fill);
  WarnLine("0123456789");  // does not fit: the held line goes first
  EXPECT_EQ(capture.Take(), fill + "\n");
  const std::string huge(3 * kStderrBufferSize, 'b');
  WarnLine(huge);
  EXPECT_EQ(capture.Take(), "0123456789\n" + huge + "\n");
  WriteStderr(std::string(kStderrBufferSize, 'c'));  // exactly fits an empty buffer
  EXPECT_EQ(capture.Take(), "");
  WriteStderr("d");
  EXPECT_EQ(capture.Take(), std::string(kStderrBufferSize, 'c'));

  SetStderrBuffered(false);  // passes on what is held
  EXPECT_EQ(capture.Take(), "d");
  WarnLine("direct");
  EXPECT_EQ(capture.Take(), "direct\n");
}

}  // namespace
}  // namespace platform
