// A byte sink: the page writer, a string buffer, a test capture.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "util/error.h"

namespace util {

// The buffer size of the program's buffering writer (the page writer). A
// writer that records output to hand on later hands on each recorded write
// larger than this whole and may join or split the others into pieces of at
// most this size: the buffering writer then passes on the same bytes at the
// same moments relative to anything written between the pieces.
inline constexpr std::size_t kWriteBufferSize = 4096;

class Writer {
 public:
  virtual ~Writer() = default;
  // Writes all of data, or returns the failure that stopped it. Data that
  // fits the room a buffering writer has left is copied there on the spot;
  // everything else goes to WriteOut.
  Error Write(std::string_view data) {
    if (room_ != nullptr && data.size() <= static_cast<std::size_t>(room_end_ - room_)) {
      if (!data.empty()) std::memcpy(room_, data.data(), data.size());
      room_ += data.size();
      return Error();
    }
    return WriteOut(data);
  }

 protected:
  // Writes what Write cannot place in the room (all of it for writers
  // without one).
  virtual Error WriteOut(std::string_view data) = 0;

  // The free part of a buffering writer's buffer, [room_, room_end_); none
  // when room_ is null.
  char* room_ = nullptr;
  char* room_end_ = nullptr;
};

// Appends everything to a string it does not own.
class StringWriter : public Writer {
 public:
  explicit StringWriter(std::string* out) : out_(out) {}

 protected:
  Error WriteOut(std::string_view data) override {
    out_->append(data);
    return Error();
  }

 private:
  std::string* out_;
};

}  // namespace util
