// Test helper: a byte source over a stdio stream.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>

#include "edi/byte_source.h"
#include "util/fd_io.h"

namespace edi::testing {

// Reads a stdio stream; failures are worded as for FdSource.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(std::FILE* f, std::string name = "") : f_(f), name_(std::move(name)) {}
  util::Result<std::size_t> Read(char* buf, std::size_t n) override {
    std::size_t got = std::fread(buf, 1, n, f_);
    if (got > 0) return {got, util::Error()};
    if (std::ferror(f_)) return {0, util::OsError("read", name_, errno ? errno : EIO)};
    return {0, util::ErrEOF};
  }

 private:
  std::FILE* f_;
  std::string name_;
};

}  // namespace edi::testing
