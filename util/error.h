// Error values: empty on success, otherwise a pointer to a shared text.
//
// The system's named failures ("EOF", "Missing segment group", ...) are made
// once at start-up with Error::Fixed and compared by identity with ==; their
// texts live as long as the program, so passing them around costs no
// reference counting. Other failures (operating system, JSON reader,
// template engine) carry a message made where they happen with Error::New;
// two such errors never compare equal.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace util {

class [[nodiscard]] Error {
 public:
  // The empty error: success.
  Error() = default;

  // A new error with its own identity, for a one-off failure with a message.
  // Its text is freed with the last copy.
  static Error New(std::string text) {
    Error e;
    e.owner_ = std::make_shared<const std::string>(std::move(text));
    e.text_ = e.owner_.get();
    return e;
  }

  // A new named failure, to be stored once in a namespace-scope constant:
  // its text is never freed.
  static Error Fixed(std::string_view text) {
    Error e;
    e.text_ = new std::string(text);
    return e;
  }

  // True when this is a failure.
  explicit operator bool() const { return text_ != nullptr; }
  bool ok() const { return text_ == nullptr; }

  // The failure's text; empty for success.
  std::string_view Text() const { return text_ ? std::string_view(*text_) : std::string_view(); }

  // Identity: two errors are equal when they come from the same New or
  // Fixed call.
  friend bool operator==(const Error& a, const Error& b) { return a.text_ == b.text_; }

 private:
  const std::string* text_ = nullptr;
  std::shared_ptr<const std::string> owner_;  // set by New only
};

// The end of input, as every byte source reports it.
inline const Error ErrEOF = Error::Fixed("EOF");

}  // namespace util
