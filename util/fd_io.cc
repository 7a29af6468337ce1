#include "util/fd_io.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

namespace util {
namespace {

bool WouldBlock(int errnum) { return errnum == EAGAIN || errnum == EWOULDBLOCK; }

// Waits until fd is ready for events (POLLIN or POLLOUT). A descriptor that
// is closed or fails wakes the wait too: the read or write that follows
// then reports it.
void WaitReady(int fd, short events) {
  struct pollfd p {};
  p.fd = fd;
  p.events = events;
  while (::poll(&p, 1, -1) < 0 && (errno == EINTR || errno == EAGAIN)) {
  }
}

// Ends the process as a write to a closed pipe does when SIGPIPE takes its
// default action.
[[noreturn]] void DieOfBrokenPipe() {
  ::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe_only;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  ::pthread_sigmask(SIG_UNBLOCK, &pipe_only, nullptr);
  ::raise(SIGPIPE);
  // Not reached unless the signal could not be delivered.
  ::_exit(128 + SIGPIPE);
}

}  // namespace

Error OsError(std::string_view op, std::string_view path, int errnum) {
  std::string reason = std::strerror(errnum);
  // Lowered with the standard's tolower, not platform::AsciiLower: util/ sits
  // below platform/. The program never changes the C locale, so only A-Z move.
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  std::string text;
  text.append(op).append(" ").append(path).append(": ").append(reason);
  return Error::New(std::move(text));
}

Result<std::size_t> ReadFd(int fd, char* buf, std::size_t n, std::string_view name) {
  for (;;) {
    ssize_t got = ::read(fd, buf, n);
    if (got >= 0) return {static_cast<std::size_t>(got), Error()};
    if (WouldBlock(errno)) {
      WaitReady(fd, POLLIN);
    } else if (errno != EINTR) {
      return {0, OsError("read", name, errno)};
    }
  }
}

std::string ReadSmallFile(const std::string& path, std::size_t most) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {};
  std::string text;
  char buf[512];
  while (text.size() < most) {
    auto [n, err] = ReadFd(fd, buf, std::min(sizeof buf, most - text.size()), path);
    if (err || n == 0) break;
    text.append(buf, n);
  }
  ::close(fd);
  return text;
}

int WriteFd(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (WouldBlock(errno)) {
        WaitReady(fd, POLLOUT);
        continue;
      }
      if (errno == EPIPE && (fd == STDOUT_FILENO || fd == STDERR_FILENO)) DieOfBrokenPipe();
      return errno;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

Error WriteAll(int fd, std::string_view data, std::string_view name) {
  int errnum = WriteFd(fd, data);
  return errnum == 0 ? Error() : OsError("write", name, errnum);
}

}  // namespace util
