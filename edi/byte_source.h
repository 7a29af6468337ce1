// Byte sources for the segment reader: a file descriptor, a stdio stream, or
// bytes in memory. The reader does its own buffering on top of them.
#pragma once

#include <cstddef>
#include <cstdio>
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
// Interrupted reads are retried; other read failures carry the system's text.
class FdSource final : public ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  std::pair<std::size_t, util::Error> Read(char* buf, std::size_t n) override;

 private:
  int fd_;
};

// Reads a stdio stream; read failures carry the system's text.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(std::FILE* f) : f_(f) {}
  std::pair<std::size_t, util::Error> Read(char* buf, std::size_t n) override;

 private:
  std::FILE* f_;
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
