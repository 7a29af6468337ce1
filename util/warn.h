// Diagnostic lines on standard error.
#pragma once

#include <initializer_list>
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

}  // namespace util
