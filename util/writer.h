// A byte sink: the page writer, a string buffer, a test capture.
#pragma once

#include <string>
#include <string_view>

#include "util/error.h"

namespace util {

class Writer {
 public:
  virtual ~Writer() = default;
  // Writes all of data, or returns the failure that stopped it.
  virtual Error Write(std::string_view data) = 0;
};

// Appends everything to a string it does not own.
class StringWriter : public Writer {
 public:
  explicit StringWriter(std::string* out) : out_(out) {}
  Error Write(std::string_view data) override {
    out_->append(data);
    return Error();
  }

 private:
  std::string* out_;
};

}  // namespace util
