#include "util/warn.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/fmt.h"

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
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void Warn(std::string_view format, std::initializer_list<platform::Value> args) {
  WriteStderrLine(platform::Sprintf(format, std::span<const platform::Value>(args.begin(), args.size())));
}

}  // namespace util
