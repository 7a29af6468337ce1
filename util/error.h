// Error values: empty on success, otherwise a pointer to a shared text.
//
// The system's named failures ("EOF", "Missing segment group", ...) are made
// once at start-up with Error::Fixed and compared by identity with ==. Other
// failures (operating system, JSON reader, template engine) carry a message
// made where they happen with Error::New; two such errors never compare equal.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace util {

class Error {
 public:
  // The empty error: success.
  Error() = default;

  // A new error with its own identity. Use for named failures, stored once in
  // a namespace-scope constant, and for one-off failures with a message.
  static Error New(std::string text) { return Error(std::make_shared<const std::string>(std::move(text))); }

  // True when this is a failure.
  explicit operator bool() const { return rep_ != nullptr; }
  bool ok() const { return rep_ == nullptr; }

  // The failure's text; empty for success.
  std::string_view Text() const { return rep_ ? std::string_view(*rep_) : std::string_view(); }

  // Identity: two errors are equal when they come from the same New call.
  friend bool operator==(const Error& a, const Error& b) { return a.rep_ == b.rep_; }

 private:
  explicit Error(std::shared_ptr<const std::string> rep) : rep_(std::move(rep)) {}
  std::shared_ptr<const std::string> rep_;
};

// The end of input, as every byte source reports it.
inline const Error ErrEOF = Error::New("EOF");

}  // namespace util
