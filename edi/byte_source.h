// Byte sources for the segment reader: a file descriptor, or bytes in
// memory. The reader does its own buffering on top of them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "util/error.h"
#include "util/result.h"

namespace edi {

// Where the reader's bytes come from. The source stays its opener's: the
// reader never closes it.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to n (> 0) bytes into buf. Returns the count read (> 0) and no
  // error; or 0 and util::ErrEOF at the end of input; or 0 and the failure
  // that stopped it. After the end, every further call reports the end again.
  virtual util::Result<std::size_t> Read(char* buf, std::size_t n) = 0;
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

  explicit FdSource(int fd, std::string name = "")
      : fd_(fd), name_(std::move(name)), ahead_(new char[kReadAhead]) {}
  util::Result<std::size_t> Read(char* buf, std::size_t n) override;

 private:
  // Reads the next piece into ahead_; false, with err_ set, when nothing came.
  bool Fill();

  int fd_;
  std::string name_;
  std::unique_ptr<char[]> ahead_;
  std::size_t pos_ = 0;  // next byte of ahead_ to hand out
  std::size_t end_ = 0;  // end of the bytes read ahead
  util::Error err_;      // the end of input or the failure, once met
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
