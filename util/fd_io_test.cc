#include "util/fd_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fcntl.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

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

void SetNonBlocking(int fd) { ASSERT_EQ(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK), 0); }

// A non-blocking pipe that is full, or empty, makes the call wait for the
// other end, not fail or come back short: every byte arrives, in order.
TEST(FdIo, NonBlockingPipesWaitForTheOtherEnd) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  SetNonBlocking(fds[0]);
  SetNonBlocking(fds[1]);
  std::string data(1 << 20, '\0');  // larger than any pipe's buffer
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 4096);
  std::string got;
  Error read_err;
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the writer fills the pipe meanwhile
    char buf[3000];
    for (;;) {
      auto [n, err] = ReadFd(fds[0], buf, sizeof buf, "pipe");
      if (err || n == 0) {
        read_err = err;
        break;
      }
      got.append(buf, n);
    }
  });
  EXPECT_FALSE(WriteAll(fds[1], data, "pipe"));
  close(fds[1]);
  reader.join();
  close(fds[0]);
  EXPECT_FALSE(read_err);
  EXPECT_TRUE(got == data) << got.size();

  // A read that finds the pipe empty waits for the writer.
  ASSERT_EQ(pipe(fds), 0);
  SetNonBlocking(fds[0]);
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(WriteFd(fds[1], "late"), 0);
  });
  char buf[8];
  auto [n, err] = ReadFd(fds[0], buf, sizeof buf, "pipe");
  late.join();
  EXPECT_FALSE(err);
  EXPECT_EQ(std::string(buf, n), "late");
  close(fds[0]);
  close(fds[1]);
}

// A closed pipe that is not standard output or error gives its failure back
// (the program's own streams end by SIGPIPE instead; the whole-program
// tests show that).
TEST(FdIo, ClosedPipeAndFullDeviceAreFailuresElsewhere) {
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGPIPE, &ignore, &before), 0);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  EXPECT_EQ(WriteFd(fds[1], "x"), EPIPE);
  EXPECT_EQ(WriteAll(fds[1], "x", "out.html").Text(), "write out.html: broken pipe");
  close(fds[1]);
  sigaction(SIGPIPE, &before, nullptr);
  // Other failed writes come back as their error, for the caller to report.
  const int full = open("/dev/full", O_WRONLY);
  if (full >= 0) {
    EXPECT_EQ(WriteAll(full, "x", "/dev/stdout").Text(), "write /dev/stdout: no space left on device");
    close(full);
  }
}

}  // namespace
}  // namespace util
