#include "edi/byte_source.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace edi {
namespace {

util::Error ReadError(const std::string& name, int errnum) {
  std::string reason = std::strerror(errnum);
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return util::Error::New("read " + name + ": " + reason);
}

}  // namespace

std::pair<std::size_t, util::Error> FdSource::Read(char* buf, std::size_t n) {
  // A terminal can deliver more after an end-of-input; the reader must not.
  if (eof_) return {0, util::ErrEOF};
  for (;;) {
    ssize_t got = ::read(fd_, buf, n);
    if (got > 0) return {static_cast<std::size_t>(got), util::Error()};
    if (got == 0) {
      eof_ = true;
      return {0, util::ErrEOF};
    }
    if (errno != EINTR) return {0, ReadError(name_, errno)};
  }
}

std::pair<std::size_t, util::Error> FileSource::Read(char* buf, std::size_t n) {
  std::size_t got = std::fread(buf, 1, n, f_);
  if (got > 0) return {got, util::Error()};
  if (std::ferror(f_)) return {0, ReadError(name_, errno ? errno : EIO)};
  return {0, util::ErrEOF};
}

std::pair<std::size_t, util::Error> MemorySource::Read(char* buf, std::size_t n) {
  if (data_.empty()) return {0, util::ErrEOF};
  std::size_t k = std::min({n, max_chunk_, data_.size()});
  std::memcpy(buf, data_.data(), k);
  data_.remove_prefix(k);
  return {k, util::Error()};
}

}  // namespace edi
