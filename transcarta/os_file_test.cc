/*
 * Checks ReadFile and InputFile on real descriptors: error texts for paths that cannot be opened
 * or read, standard input outliving its InputFile, and byte-for-byte content. The two content
 * tests cover both ways ReadFile sizes its first buffer, from the fstat size and from the fixed
 * 4096 bytes.
 */
#include "transcarta/os_file.h"

#include "util/scratch_dir_testing.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>

namespace transcarta {
namespace {

TEST(OsFile, FailuresNameOperationPathAndReason) {
  auto [content, err] = ReadFile("/nonexistent-dir/x.html");
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Text(), "open /nonexistent-dir/x.html: no such file or directory");
  EXPECT_EQ(content, "");

  auto dir = ReadFile("/tmp");  // a directory opens, but does not read
  ASSERT_TRUE(dir.err);
  EXPECT_EQ(dir.err.Text(), "read /tmp: is a directory");
  EXPECT_EQ(dir.value, "");
}

TEST(OsFile, StandardInputIsNamedAndNotClosed) {
  {
    InputFile input;
    input.OpenStandardInput();
    EXPECT_EQ(input.fd(), STDIN_FILENO);
    EXPECT_EQ(input.name(), "/dev/stdin");
  }
  // F_GETFD gives -1 for a closed descriptor, so this fails if the destructor closed standard
  // input.
  EXPECT_NE(fcntl(STDIN_FILENO, F_GETFD), -1);
}

TEST(OsFile, ReadsWholeFile) {
  util::testing::ScratchDir dir("os_file_test");
  const std::string name = dir.File("whole");
  int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  std::string data;
  // A period of 251 does not line up with power-of-two blocks (4096 % 251 is 80), so a lost or
  // repeated block shows up as a mismatch.
  for (int i = 0; i < 200000; ++i) data += static_cast<char>(i % 251);
  ASSERT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
  close(fd);
  auto [content, err] = ReadFile(name);
  EXPECT_FALSE(err);
  EXPECT_EQ(content, data);
}

// A file with no size to go by (a named pipe) is read as it grows.
TEST(OsFile, ReadsAPipeLargerThanFirstGuess) {
  util::testing::ScratchDir dir("os_file_fifo");
  const std::string name = dir.File("fifo");
  ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
  std::string data;
  for (int i = 0; i < 20000; ++i) data += static_cast<char>('a' + i % 26);
  // Opening a named pipe blocks until its other end is opened too, so the writer needs its own
  // thread. ReadFile doubles its buffer three times, from 4096 to 32768, to take the 20000 bytes,
  // and stops once the writer has closed.
  std::thread writer([&] {
    int fd = open(name.c_str(), O_WRONLY);
    if (fd < 0) return;
    for (std::size_t at = 0; at < data.size(); at += 3000) {
      if (write(fd, data.data() + at, std::min<std::size_t>(3000, data.size() - at)) < 0) break;
    }
    close(fd);
  });
  auto [content, err] = ReadFile(name);
  writer.join();
  EXPECT_FALSE(err);
  EXPECT_EQ(content, data);
}

}  // namespace
}  // namespace transcarta
