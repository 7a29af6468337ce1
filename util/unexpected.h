// Unexpected failures: broken invariants and inputs the program cannot go on
// with (an undecodable structure description, a template that does not parse,
// a value too long for the segment reader). They unwind as an exception to the
// one catch at the entry point, which reports the text and the stack trace
// captured where the failure was raised.
#pragma once

#include <exception>
#include <string>

namespace util {

class UnexpectedFailure : public std::exception {
 public:
  // Captures the current call stack.
  explicit UnexpectedFailure(std::string text);
  const char* what() const noexcept override { return text_.c_str(); }
  const std::string& Text() const { return text_; }
  // The call stack at the point of construction, one frame per line. The
  // frames are named on the first call: a failure that is caught and
  // dropped costs no symbol lookups.
  const std::string& StackTrace() const;

 private:
  static constexpr int kMaxFrames = 64;
  std::string text_;
  void* frames_[kMaxFrames];
  int frame_count_ = 0;
  mutable std::string trace_;
  mutable bool named_ = false;
};

// Raises an UnexpectedFailure with the given text.
[[noreturn]] void ThrowUnexpected(std::string text);

}  // namespace util
