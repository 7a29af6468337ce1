#include "transcarta/os_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "util/fd_io.h"

namespace transcarta {

InputFile::~InputFile() {
  if (owned_) ::close(fd_);
}

util::Error InputFile::Open(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return util::OsError("open", path, errno);
  if (owned_) ::close(fd_);
  fd_ = fd;
  owned_ = true;
  name_ = path;
  return util::Error();
}

void InputFile::OpenStandardInput() {
  if (owned_) ::close(fd_);
  fd_ = STDIN_FILENO;
  owned_ = false;
  name_ = "/dev/stdin";
}

util::Result<std::string> ReadFile(const std::string& path) {
  util::Result<std::string> r;
  InputFile file;
  if ((r.err = file.Open(path))) return r;
  char buf[65536];
  for (;;) {
    auto [n, err] = util::ReadFd(file.fd(), buf, sizeof buf, path);
    if (err) {
      r.value.clear();
      r.err = err;
      return r;
    }
    if (n == 0) return r;
    r.value.append(buf, n);
  }
}

}  // namespace transcarta
