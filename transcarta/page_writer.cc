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

void PageWriter::SetRoom() {
  if (err_) {
    room_ = room_end_ = nullptr;
  } else {
    room_ = buf_.data() + n_;
    room_end_ = buf_.data() + kSize;
  }
}

util::Error PageWriter::WriteOut(std::string_view data) {
  n_ = Buffered();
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
      PassOn();
    }
  }
  if (!err_ && !data.empty()) {  // memcpy must not see a null pointer
    std::memcpy(buf_.data() + n_, data.data(), data.size());
    n_ += data.size();
  }
  SetRoom();
  return err_;
}

void PageWriter::PassOn() {
  if (!err_ && n_ > 0) {
    WriteFd(std::string_view(buf_.data(), n_));
    n_ = 0;
  }
}

util::Error PageWriter::Flush() {
  n_ = Buffered();
  PassOn();
  SetRoom();
  return err_;
}

}  // namespace transcarta
