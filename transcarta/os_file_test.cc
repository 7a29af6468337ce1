#include "transcarta/os_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace transcarta {
namespace {

TEST(OsFile, FailuresNameOperationPathAndReason) {
  std::string content = "old";
  util::Error err = ReadFile("/nonexistent-dir/x.html", &content);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Text(), "open /nonexistent-dir/x.html: no such file or directory");
  EXPECT_EQ(content, "");

  err = ReadFile("/tmp", &content);  // a directory opens, but does not read
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Text(), "read /tmp: is a directory");

  EXPECT_EQ(OsError("open", "a b", EACCES).Text(), "open a b: permission denied");
}

TEST(OsFile, ReadsWholeFile) {
  char name[] = "/tmp/os_file_testXXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  std::string data;
  for (int i = 0; i < 200000; ++i) data += static_cast<char>(i % 251);
  ASSERT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
  close(fd);
  std::string content;
  EXPECT_FALSE(ReadFile(name, &content));
  EXPECT_EQ(content, data);
  unlink(name);
}

}  // namespace
}  // namespace transcarta
