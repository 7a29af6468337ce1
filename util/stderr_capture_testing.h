// Test helper: captures what is written to standard error.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "util/unexpected.h"

namespace util::testing {

// While alive, whatever is written to file descriptor 2 goes to a temporary
// file instead, and Take() returns it. Not nestable.
class StderrCapture {
 public:
  StderrCapture() {
    std::fflush(stderr);
    char name[] = "/tmp/transcarta-stderr-XXXXXX";
    file_fd_ = ::mkstemp(name);
    if (file_fd_ < 0) ThrowUnexpected("StderrCapture: cannot make a temporary file");
    ::unlink(name);
    saved_fd_ = ::dup(STDERR_FILENO);
    ::dup2(file_fd_, STDERR_FILENO);
  }
  ~StderrCapture() {
    std::fflush(stderr);
    ::dup2(saved_fd_, STDERR_FILENO);
    ::close(saved_fd_);
    ::close(file_fd_);
  }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Everything written since the capture began or since the last Take().
  std::string Take() {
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
    if (::ftruncate(file_fd_, 0) != 0) ThrowUnexpected("StderrCapture: cannot reset the temporary file");
    ::lseek(file_fd_, 0, SEEK_SET);
    return out;
  }

 private:
  int saved_fd_ = -1;
  int file_fd_ = -1;
};

}  // namespace util::testing
