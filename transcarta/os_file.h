// Files as the program opens and reads them, with failures worded in the
// platform's style: the operation, the path and the system's reason, for
// instance "open x.html: no such file or directory".
#pragma once

#include <string>
#include <string_view>

#include "util/error.h"

namespace transcarta {

// "<op> <path>: <reason>", the reason being the system's text for errnum
// with its first letter in lower case.
util::Error OsError(std::string_view op, std::string_view path, int errnum);

// Reads the whole file at path into *content (emptied first).
util::Error ReadFile(const std::string& path, std::string* content);

// An input file open for reading, closed when the value goes away.
class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // Opens path for reading. A directory opens too; reading it then fails.
  util::Error Open(const std::string& path);
  // The descriptor, or -1 when nothing is open.
  int fd() const { return fd_; }
  // The path given to Open, for error texts.
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace transcarta
