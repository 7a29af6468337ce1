/*
 * Both file sources keep a read-ahead buffer in which [pos_, end_) is still to be handed out, and
 * go back to the descriptor only once that span is empty. A failed refill is kept in err_ and
 * repeated by later calls, so it surfaces after the bytes read before it. The memory source has no
 * buffer and shortens its view instead.
 */
#include "edi/byte_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "util/fd_io.h"

namespace edi {

util::Result<std::size_t> FdSource::Read(char* buf, std::size_t n) {
  if (pos_ == end_) {
    if (err_) return {0, err_};
    pos_ = end_ = 0;
    if (!Fill()) return {0, err_};
  }
  // A larger request gets a short count, not a second read: with 10 bytes left and n = 100, k is
  // 10.
  const std::size_t k = std::min(n, end_ - pos_);
  std::memcpy(buf, ahead_.get() + pos_, k);
  pos_ += k;
  return {k, util::Error()};
}

util::Result<std::size_t> FdSource::ReadAhead() {
  if (!at_) return util::ReadFd(fd_, ahead_.get(), kReadAhead, name_);
  for (;;) {
    ssize_t got = ::pread(fd_, ahead_.get(), kReadAhead, static_cast<off_t>(*at_));
    if (got >= 0) {
      *at_ += static_cast<std::uint64_t>(got);
      return {static_cast<std::size_t>(got), util::Error()};
    }
    if (errno != EINTR) return {0, util::OsError("read", name_, errno)};
  }
}

std::optional<RereadableFile> FdSource::Rereadable() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::uint64_t next = 0;  // the file offset of the next byte this source reads ahead
  if (at_) {
    next = *at_;
  } else {
    // Without at_, reads move the descriptor's own offset, so it marks the next read.
    const off_t offset = ::lseek(fd_, 0, SEEK_CUR);
    if (offset < 0) return std::nullopt;
    next = static_cast<std::uint64_t>(offset);
  }
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // taken_ counts bytes read ahead, handed out or not: next 20000 with 16384 taken gives origin
  // 3616. An origin below zero or past the file's size gives nothing.
  if (next < taken_ || size < next - taken_) return std::nullopt;
  return RereadableFile{fd_, next - taken_, size, name_};
}

bool FdSource::Fill() {
  auto [got, err] = ReadAhead();
  if (err) {
    err_ = err;
    return false;
  }
  if (got == 0) {
    err_ = util::ErrEOF;
    return false;
  }
  end_ = got;
  taken_ += got;
  return true;
}

util::Result<std::size_t> FileRangeSource::Read(char* buf, std::size_t n) {
  if (pos_ == end_) {
    if (err_) return {0, err_};
    // The range's normal end leaves err_ unset, so Failed() stays false.
    if (at_ >= to_) {
      read_past_ = true;
      return {0, util::ErrEOF};
    }
    if (!ahead_) ahead_.reset(new char[kReadAhead]);
    // Never reads past to_: a range of 70000 bytes asks for 65536, then 4464 if the first read was
    // full.
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kReadAhead, to_ - at_));
    ssize_t got;
    do {
      got = ::pread(fd_, ahead_.get(), want, static_cast<off_t>(at_));
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
      // A file shorter than the range ends it as a failure too.
      err_ = got < 0 ? util::OsError("read", name_, errno) : util::ErrEOF;
      return {0, err_};
    }
    at_ += static_cast<std::uint64_t>(got);
    pos_ = 0;
    end_ = static_cast<std::size_t>(got);
  }
  const std::size_t k = std::min(n, end_ - pos_);
  std::memcpy(buf, ahead_.get() + pos_, k);
  pos_ += k;
  return {k, util::Error()};
}

util::Result<std::size_t> MemorySource::Read(char* buf, std::size_t n) {
  if (data_.empty()) {
    read_past_ = true;
    return {0, util::ErrEOF};
  }
  std::size_t k = std::min({n, max_chunk_, data_.size()});
  std::memcpy(buf, data_.data(), k);
  data_.remove_prefix(k);
  return {k, util::Error()};
}

}  // namespace edi
