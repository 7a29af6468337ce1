/*
 * Keeps one gapless stretch of a file in memory and widens it on request. Hold calls Grow, which
 * picks how far to extend and reads just the new bytes through ReadAt. If that fails, Hold drops
 * everything, since Grow may already have resized the buffer over unread bytes.
 */
#include "edi/file_bytes.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace edi {

bool FileBytes::Hold(std::uint64_t from, std::uint64_t to) {
  if (Grow(from, to)) return true;
  // Nothing is kept of a failed read: what is held was all read.
  held_.clear();
  from_ = begin_;
  return false;
}

bool FileBytes::Grow(std::uint64_t from, std::uint64_t to) {
  from = std::max(from, begin_);
  to = std::min(to, end_);
  if (from >= to || Holds(from, to)) return true;
  if (!held_.empty()) {
    // With 10000 as the first offset held and begin_ at 0, asking for 9990 steps back 4096 bytes
    // to 5904; begin_ caps the step.
    if (from < from_) from = from_ - std::min(from_ - begin_, std::max(from_ - from, kBackStep));
    if (to > HeldTo()) to = std::min(end_, std::max(to, HeldTo() + kStep));
  }
  if (held_.empty()) {
    to = std::min(end_, std::max(to, from + kStep));
    held_.resize(to - from);
    from_ = from;
    return ReadAt(held_.data(), from, to);
  }
  const std::uint64_t held_to = from_ + held_.size();
  if (from < from_) {
    // Rare: a look back before the first byte held. The piece is rebuilt.
    std::string grown(std::max(to, held_to) - from, '\0');
    if (!ReadAt(grown.data(), from, from_)) return false;
    std::copy(held_.begin(), held_.end(), grown.begin() + static_cast<std::ptrdiff_t>(from_ - from));
    held_.swap(grown);
    from_ = from;
    return to <= held_to || ReadAt(held_.data() + (held_to - from_), held_to, to);
  }
  // A gap between the held bytes and from is read as well, which keeps the piece contiguous.
  held_.resize(to - from_);
  return ReadAt(held_.data() + (held_to - from_), held_to, to);
}

bool FileBytes::ReadAt(char* dst, std::uint64_t from, std::uint64_t to) const {
  while (from < to) {
    ssize_t n = ::pread(fd_, dst, static_cast<std::size_t>(to - from), static_cast<off_t>(from));
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended before to, which counts as a failure.
    if (n <= 0) return false;
    dst += n;
    from += static_cast<std::uint64_t>(n);
  }
  return true;
}

}  // namespace edi
