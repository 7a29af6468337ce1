// Diagnostic lines on standard error.
#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/value.h"

namespace platform {

// Formats args by format with the printf rules of platform/fmt.h and writes
// the line, with a line feed, straight to standard error in one write where
// possible (unbuffered, no prefix, no time stamp). Never fails; a write
// error is ignored.
void Warn(std::string_view format, std::initializer_list<Value> args);

}  // namespace platform
