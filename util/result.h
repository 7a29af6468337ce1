// The one return shape of an operation that can fail: a value and an error.
//
// The value is meaningful only when err is empty, unless the operation's
// contract says what it holds on failure. Both members are public so that
// callers may write `auto [value, err] = Operation();`.
#pragma once

#include <utility>

#include "util/error.h"

namespace util {

template <typename T>
struct [[nodiscard]] Result {
  T value{};
  Error err;

  bool ok() const { return err.ok(); }
};

}  // namespace util
