// Diagnostic lines on standard error.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/value.h"

namespace util {

// Formats args by format with the platform's printf rules and writes the
// line, with a line feed, straight to standard error (unbuffered, no prefix,
// no time stamp). Never fails; a write error is ignored.
void Warn(std::string_view format, std::initializer_list<platform::Value> args);

// Writes line and a line feed to standard error in one write where possible;
// retries interrupted and partial writes, ignores failures.
void WriteStderrLine(std::string_view line);

// For tests: while alive, whatever is written to file descriptor 2 goes to a
// temporary file instead, and Take() returns it. Not nestable.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Everything written since the capture began or since the last Take().
  std::string Take();

 private:
  int saved_fd_ = -1;
  int file_fd_ = -1;
};

}  // namespace util
