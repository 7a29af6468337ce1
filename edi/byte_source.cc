/*
 * Feeds the reader from a descriptor, through a read-ahead buffer refilled once it is used up, or
 * from memory, with the same rule for reporting the end.
 */
#include "edi/byte_source.h"

#include <algorithm>
#include <cstring>

#include "util/fd_io.h"

namespace edi {

util::Result<std::size_t> FdSource::Read(char* buf, std::size_t n) {
  if (pos_ == end_) {
    // Checked before Fill, so the descriptor is not read again after an end or a failure.
    if (err_) return {0, err_};
    pos_ = end_ = 0;
    if (!Fill()) return {0, err_};
  }
  const std::size_t k = std::min(n, end_ - pos_);
  std::memcpy(buf, ahead_.get() + pos_, k);
  pos_ += k;
  return {k, util::Error()};
}

bool FdSource::Fill() {
  auto [got, err] = util::ReadFd(fd_, ahead_.get(), kReadAhead, name_);
  if (err) {
    err_ = err;
    return false;
  }
  if (got == 0) {
    err_ = util::ErrEOF;
    return false;
  }
  end_ = got;
  return true;
}

util::Result<std::size_t> MemorySource::Read(char* buf, std::size_t n) {
  if (data_.empty()) {
    read_past_ = true;
    return {0, util::ErrEOF};
  }
  // max_chunk_ is at least 1, so k is 0 only if n is.
  std::size_t k = std::min({n, max_chunk_, data_.size()});
  std::memcpy(buf, data_.data(), k);
  data_.remove_prefix(k);
  return {k, util::Error()};
}

}  // namespace edi
