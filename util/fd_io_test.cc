/*
 * Checks the wording of failures with descriptor -1, which the system rejects, and a round trip of
 * five bytes through a pipe.
 */
#include "util/fd_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace util {
namespace {

TEST(FdIo, FailuresNameOperationPathAndReason) {
  EXPECT_EQ(OsError("open", "a b", EACCES).Text(), "open a b: permission denied");
  char buf[8];
  auto [n, err] = ReadFd(-1, buf, sizeof buf, "/dev/stdin");
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(err.Text(), "read /dev/stdin: bad file descriptor");
  EXPECT_EQ(WriteAll(-1, "x", "/dev/stdout").Text(), "write /dev/stdout: bad file descriptor");
  EXPECT_EQ(WriteFd(-1, ""), 0);  // nothing to write, nothing written
}

TEST(FdIo, WritesAndReadsThroughAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_FALSE(WriteAll(fds[1], "hello", "pipe"));
  // The read end reports the end of input only once no write end is open; otherwise the second
  // ReadFd below would wait forever.
  close(fds[1]);
  char buf[16];
  auto [n, err] = ReadFd(fds[0], buf, sizeof buf, "pipe");
  EXPECT_FALSE(err);
  EXPECT_EQ(std::string(buf, n), "hello");
  EXPECT_EQ(ReadFd(fds[0], buf, sizeof buf, "pipe").value, 0u);  // the end
  close(fds[0]);
}

}  // namespace
}  // namespace util
