// Byte sources for the segment reader: a file descriptor, or bytes in
// memory. The reader does its own buffering on top of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "util/error.h"
#include "util/result.h"

namespace edi {

// The input of a byte source seen as the regular file it is read from:
// what lets other readers, on any thread, read its bytes again at any
// offset (pread) without disturbing the source. An offset of the source,
// counted from its first byte, is the file offset origin + that offset.
struct RereadableFile {
  int fd = -1;               // open as long as the source is; taken not to change meanwhile
  std::uint64_t origin = 0;  // the file offset of the source's first byte
  std::uint64_t size = 0;    // the file's size when asked
  std::string name;          // for read errors
};

// Where the reader's bytes come from. The source stays its opener's: the
// reader never closes it.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to n (> 0) bytes into buf. Returns the count read (> 0) and no
  // error; or 0 and util::ErrEOF at the end of input; or 0 and the failure
  // that stopped it. After the end, every further call reports the end again.
  virtual util::Result<std::size_t> Read(char* buf, std::size_t n) = 0;
  // The input as a file that can be read again, when it is one; nothing
  // for a pipe, a terminal or bytes in memory.
  virtual std::optional<RereadableFile> Rereadable() const { return std::nullopt; }
};

// Reads a POSIX file descriptor (a file, a pipe, standard input = 0), which
// must stay open while the source is used; not closed. It reads ahead in
// pieces of kReadAhead bytes and hands them out as asked, so that a large
// interchange costs few system calls however small the requests are; the
// bytes and the failure that ends them come in the same order. Interrupted
// reads are retried, and a non-blocking descriptor that has nothing yet is
// waited for (util::ReadFd); another read failure becomes the error
// "read <name>: <system's reason, first letter in lower case>". The end of
// input and a failure are final: every later call reports them again (a
// terminal can deliver more after an end of input; the reader must not).
class FdSource final : public ByteSource {
 public:
  static constexpr std::size_t kReadAhead = 16 * 1024;

  // Reads fd from its own offset on, moving it.
  explicit FdSource(int fd, std::string name = "") : fd_(fd), name_(std::move(name)), ahead_(new char[kReadAhead]) {}
  // Reads the file open as fd from file offset at on (pread), leaving the
  // descriptor's offset alone: a reader resuming a file where another one
  // stands, which goes on undisturbed.
  FdSource(int fd, std::string name, std::uint64_t at)
      : fd_(fd), name_(std::move(name)), ahead_(new char[kReadAhead]), at_(at) {}

  util::Result<std::size_t> Read(char* buf, std::size_t n) override;
  // When fd is a regular file: the file, its origin the offset this source
  // began reading at (taken that nothing else reads fd through its offset
  // meanwhile).
  std::optional<RereadableFile> Rereadable() const override;

 private:
  // Reads the next piece into ahead_; false, with err_ set, when nothing came.
  bool Fill();
  // One read of up to kReadAhead bytes into ahead_, at at_ or from the
  // descriptor's offset.
  util::Result<std::size_t> ReadAhead();

  int fd_;
  std::string name_;
  std::unique_ptr<char[]> ahead_;
  std::optional<std::uint64_t> at_;  // with pread: the file offset of the next byte to read ahead
  std::uint64_t taken_ = 0;          // bytes read from the file so far
  std::size_t pos_ = 0;              // next byte of ahead_ to hand out
  std::size_t end_ = 0;              // end of the bytes read ahead
  util::Error err_;                  // the end of input or the failure, once met
};

// Reads the bytes [from, to) of the file open as fd (pread), leaving the
// descriptor's offset alone: one piece of a file, read without holding all
// of it. It reads ahead in pieces of kReadAhead bytes. A file that ends
// before to, or a read failure, ends the bytes with an error and is noted
// (Failed); a failure's error is "read <name>: <system's reason>".
class FileRangeSource final : public ByteSource {
 public:
  static constexpr std::size_t kReadAhead = 64 * 1024;

  FileRangeSource(int fd, std::string name, std::uint64_t from, std::uint64_t to)
      : fd_(fd), name_(std::move(name)), at_(from), to_(to) {}
  util::Result<std::size_t> Read(char* buf, std::size_t n) override;

  // Whether every byte of the range has been handed out.
  bool AllRead() const { return pos_ == end_ && at_ >= to_; }
  // Whether a read was asked for after every byte had been handed out.
  bool ReadPast() const { return read_past_; }
  // Whether a read failed or the file ended before the range did.
  bool Failed() const { return static_cast<bool>(err_); }

 private:
  int fd_;
  std::string name_;
  std::uint64_t at_;  // the file offset of the next byte to read ahead
  std::uint64_t to_;
  std::unique_ptr<char[]> ahead_;
  std::size_t pos_ = 0;  // next byte of ahead_ to hand out
  std::size_t end_ = 0;  // end of the bytes read ahead
  bool read_past_ = false;
  util::Error err_;  // the failure, once met
};

// Reads bytes held in memory, which must outlive the source. max_chunk caps
// the bytes handed out per call, so that tests can exercise short reads.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view data, std::size_t max_chunk = static_cast<std::size_t>(-1))
      : data_(data), max_chunk_(max_chunk == 0 ? 1 : max_chunk) {}
  util::Result<std::size_t> Read(char* buf, std::size_t n) override;

  // Whether every byte has been handed out.
  bool AllRead() const { return data_.empty(); }
  // Whether a read was asked for after every byte had been handed out.
  bool ReadPast() const { return read_past_; }

 private:
  std::string_view data_;
  std::size_t max_chunk_;
  bool read_past_ = false;
};

}  // namespace edi
