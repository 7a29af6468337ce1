/*
 * Writes diagnostic lines directly to file descriptor 2, and lets tests divert that descriptor to
 * a temporary file. Warn formats and hands over to WriteStderrLine, which bypasses stdio, so the
 * capture works on the descriptor and flushes stdio's stderr at each switch or read.
 */
#include "util/warn.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/fmt.h"
#include "util/unexpected.h"

namespace util {

void WriteStderrLine(std::string_view line) {
  std::string buf;
  buf.reserve(line.size() + 1);
  buf.append(line);
  buf += '\n';
  const char* p = buf.data();
  size_t left = buf.size();
  while (left > 0) {
    ssize_t n = ::write(STDERR_FILENO, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // After a partial write of 4 bytes out of 10, the loop goes on with the last 6.
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void Warn(std::string_view format, std::initializer_list<platform::Value> args) {
  WriteStderrLine(platform::Sprintf(format, args));
}

StderrCapture::StderrCapture() {
  std::fflush(stderr);
  char name[] = "/tmp/transcarta-stderr-XXXXXX";
  file_fd_ = ::mkstemp(name);
  if (file_fd_ < 0) Fail("StderrCapture: cannot make a temporary file");
  ::unlink(name);
  // Must precede the dup2, which replaces descriptor 2.
  saved_fd_ = ::dup(STDERR_FILENO);
  ::dup2(file_fd_, STDERR_FILENO);
}

StderrCapture::~StderrCapture() {
  std::fflush(stderr);
  ::dup2(saved_fd_, STDERR_FILENO);
  ::close(saved_fd_);
  ::close(file_fd_);
}

std::string StderrCapture::Take() {
  std::fflush(stderr);
  std::string out;
  char buf[4096];
  ::lseek(file_fd_, 0, SEEK_SET);
  for (;;) {
    ssize_t n = ::read(file_fd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  // Truncating leaves the shared file offset alone, so the rewind after it makes later output
  // start at byte 0.
  if (::ftruncate(file_fd_, 0) != 0) Fail("StderrCapture: cannot reset the temporary file");
  ::lseek(file_fd_, 0, SEEK_SET);
  return out;
}

}  // namespace util
