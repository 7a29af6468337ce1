// Files as the program opens and reads them. Failures name the operation,
// the path and the system's reason, for instance
// "open x.html: no such file or directory" (util::OsError).
#pragma once

#include <string>

#include "util/error.h"
#include "util/result.h"

namespace transcarta {

// The whole file at path; empty on failure.
util::Result<std::string> ReadFile(const std::string& path);

// An input file open for reading, closed when the value goes away.
class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // Opens path for reading. A directory opens too; reading it then fails.
  util::Error Open(const std::string& path);
  // Takes standard input, named "/dev/stdin", which is never closed.
  void OpenStandardInput();
  // The descriptor, or -1 when nothing is open.
  int fd() const { return fd_; }
  // The name for error texts: the path given to Open, or "/dev/stdin".
  const std::string& name() const { return name_; }

 private:
  int fd_ = -1;
  bool owned_ = false;  // whether the destructor closes fd_
  std::string name_;
};

}  // namespace transcarta
