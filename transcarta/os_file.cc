#include "transcarta/os_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace transcarta {

util::Error OsError(std::string_view op, std::string_view path, int errnum) {
  std::string reason = std::strerror(errnum);
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  std::string text;
  text.append(op).append(" ").append(path).append(": ").append(reason);
  return util::Error::New(std::move(text));
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

util::Error InputFile::Open(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return OsError("open", path, errno);
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  path_ = path;
  return util::Error();
}

util::Error ReadFile(const std::string& path, std::string* content) {
  content->clear();
  InputFile file;
  if (util::Error err = file.Open(path)) return err;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(file.fd(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return OsError("read", path, errno);
    }
    if (n == 0) return util::Error();
    content->append(buf, static_cast<size_t>(n));
  }
}

}  // namespace transcarta
