// Byte sources for the segment reader: a file descriptor, a stdio stream, or
// bytes in memory. The reader does its own buffering on top of them.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "util/error.h"

namespace edi {

// Where the reader's bytes come from. The source stays its opener's: the
// reader never closes it.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to n (> 0) bytes into buf. Returns the count read (> 0) and no
  // error; or 0 and util::ErrEOF at the end of input; or 0 and the failure
  // that stopped it. After the end, every further call reports the end again.
  virtual std::pair<std::size_t, util::Error> Read(char* buf, std::size_t n) = 0;
};

// Reads a POSIX file descriptor (a file, a pipe, standard input = 0).
// Interrupted reads are retried; another read failure becomes the error
// "read <name>: <system's reason, first letter in lower case>".
class FdSource final : public ByteSource {
 public:
  explicit FdSource(int fd, std::string name = "") : fd_(fd), name_(std::move(name)) {}
  std::pair<std::size_t, util::Error> Read(char* buf, std::size_t n) override;

 private:
  int fd_;
  std::string name_;
  bool eof_ = false;
};

// Reads a stdio stream; failures are worded as for FdSource.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(std::FILE* f, std::string name = "") : f_(f), name_(std::move(name)) {}
  std::pair<std::size_t, util::Error> Read(char* buf, std::size_t n) override;

 private:
  std::FILE* f_;
  std::string name_;
};

// Reads bytes held in memory, which must outlive the source. max_chunk caps
// the bytes handed out per call, so that tests can exercise short reads.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view data, std::size_t max_chunk = static_cast<std::size_t>(-1))
      : data_(data), max_chunk_(max_chunk == 0 ? 1 : max_chunk) {}
  std::pair<std::size_t, util::Error> Read(char* buf, std::size_t n) override;

 private:
  std::string_view data_;
  std::size_t max_chunk_;
};

}  // namespace edi
