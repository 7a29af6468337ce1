#include "transcarta/os_file.h"

#include <fcntl.h>
#include <sys/stat.h>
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
  // Read straight into the text, sized by the file's size where it has one
  // (one read, and one more that finds the end), growing as needed when
  // it has none or grew.
  struct stat st {};
  std::size_t room = 4096;
  if (::fstat(file.fd(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    room = static_cast<std::size_t>(st.st_size) + 1;
  }
  std::size_t used = 0;
  r.value.resize(room);
  for (;;) {
    if (used == r.value.size()) r.value.resize(2 * used);
    auto [n, err] = util::ReadFd(file.fd(), r.value.data() + used, r.value.size() - used, path);
    if (err) {
      r.value.clear();
      r.err = err;
      return r;
    }
    if (n == 0) {
      r.value.resize(used);
      return r;
    }
    used += n;
  }
}

}  // namespace transcarta
