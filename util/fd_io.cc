/*
 * Turns raw read and write calls into results that callers can use directly: interrupted calls are
 * repeated, and other failures end the loop. ReadFd and WriteAll word theirs through OsError,
 * while WriteFd hands back the bare errno.
 */
#include "util/fd_io.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

namespace util {

Error OsError(std::string_view op, std::string_view path, int errnum) {
  std::string reason = std::strerror(errnum);
  // tolower is undefined for negative values, which a plain char may hold.
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  std::string text;
  text.append(op).append(" ").append(path).append(": ").append(reason);
  return Error::New(std::move(text));
}

Result<std::size_t> ReadFd(int fd, char* buf, std::size_t n, std::string_view name) {
  for (;;) {
    ssize_t got = ::read(fd, buf, n);
    if (got >= 0) return {static_cast<std::size_t>(got), Error()};
    if (errno != EINTR) return {0, OsError("read", name, errno)};
  }
}

int WriteFd(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // After 2 of the 5 bytes of "hello", the next round writes "llo".
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

Error WriteAll(int fd, std::string_view data, std::string_view name) {
  int errnum = WriteFd(fd, data);
  return errnum == 0 ? Error() : OsError("write", name, errnum);
}

}  // namespace util
