// Bytes of a file read at any offset (pread), held in one piece that grows
// as more are asked for: lets several threads each read their own part of
// one interchange.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace edi {

// Offsets are file offsets, within [begin, end): the part of the file that
// may be read. The file must stay open, and is taken not to change, while
// the FileBytes is used.
class FileBytes {
 public:
  FileBytes(int fd, std::uint64_t begin, std::uint64_t end) : fd_(fd), begin_(begin), end_(end), from_(begin) {}

  std::uint64_t begin() const { return begin_; }
  std::uint64_t end() const { return end_; }

  // Makes [from, to), cut to [begin, end), held; false when a read fails or
  // the file ends early (nothing is held then). Reads ahead in steps of at
  // least kStep bytes, and back in steps of at least kBackStep, so that a
  // scan asking for a little more each time costs few reads.
  bool Hold(std::uint64_t from, std::uint64_t to);
  static constexpr std::uint64_t kStep = 64 * 1024;
  static constexpr std::uint64_t kBackStep = 4 * 1024;

  // One past the last byte held.
  std::uint64_t HeldTo() const { return from_ + held_.size(); }

  // The byte at offset at, which must be held.
  unsigned char At(std::uint64_t at) const { return static_cast<unsigned char>(held_[at - from_]); }
  // The held bytes [from, to).
  std::string_view View(std::uint64_t from, std::uint64_t to) const {
    return std::string_view(held_).substr(from - from_, to - from);
  }
  // Whether [from, to) is held.
  bool Holds(std::uint64_t from, std::uint64_t to) const { return from >= from_ && to <= from_ + held_.size(); }

 private:
  // Hold, but a failed read may leave part of the new bytes unread.
  bool Grow(std::uint64_t from, std::uint64_t to);
  // Reads [from, to) of the file to dst; false on failure or a short file.
  bool ReadAt(char* dst, std::uint64_t from, std::uint64_t to) const;

  int fd_;
  std::uint64_t begin_, end_;
  std::uint64_t from_;  // offset of held_[0]
  std::string held_;
};

}  // namespace edi
