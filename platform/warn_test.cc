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

}  // namespace
}  // namespace platform
