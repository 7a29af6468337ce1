#include "transcarta/page_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "transcarta/os_file.h"

namespace transcarta {

util::Error WriteAll(int fd, std::string_view data, std::string_view name) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return OsError("write", name, errno);
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return util::Error();
}

util::Error PageWriter::WriteFd(std::string_view data) {
  if (!err_) err_ = WriteAll(fd_, data, "/dev/stdout");
  return err_;
}

util::Error PageWriter::Write(std::string_view data) {
  while (data.size() > kSize - n_ && !err_) {
    if (n_ == 0) {
      // Large write into an empty buffer: no copy.
      WriteFd(data);
      data = {};
    } else {
      size_t k = kSize - n_;
      std::memcpy(buf_.data() + n_, data.data(), k);
      n_ += k;
      data.remove_prefix(k);
      Flush();
    }
  }
  if (err_) return err_;
  if (data.empty()) return util::Error();  // memcpy must not see a null pointer
  std::memcpy(buf_.data() + n_, data.data(), data.size());
  n_ += data.size();
  return util::Error();
}

util::Error PageWriter::Flush() {
  if (err_ || n_ == 0) return err_;
  WriteFd(std::string_view(buf_.data(), n_));
  n_ = 0;
  return err_;
}

}  // namespace transcarta
