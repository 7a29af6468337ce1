#include "transcarta/usage_line.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace transcarta {
namespace {

TEST(UsageLine, LocalDateTimeProgramAndArguments) {
  setenv("TZ", "XYZ-1", 1);  // one hour east of UTC, no zone files needed
  tzset();
  // 2021-03-04 23:05:09 UTC is past midnight there.
  EXPECT_EQ(UsageLine("./bin/transcarta", 1614899109),
            "2021/03/05 00:05:09 ./bin/transcarta <medeur.json> <template> [file]\n");
  unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace transcarta
