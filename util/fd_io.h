// Reading and writing file descriptors, and the text of their failures:
// "<operation> <path>: <reason>", for instance
// "open x.html: no such file or directory".
#pragma once

#include <cstddef>
#include <string_view>

#include "util/error.h"
#include "util/result.h"

namespace util {

// "<op> <path>: <reason>", the reason being the system's text for errnum
// with its first letter in lower case.
Error OsError(std::string_view op, std::string_view path, int errnum);

// Reads up to n bytes from fd into buf, retrying after interruptions.
// Returns the count read (0 at the end of input) or the failure
// "read <name>: <reason>".
Result<std::size_t> ReadFd(int fd, char* buf, std::size_t n, std::string_view name);

// Writes all of data to fd, retrying after interruptions and partial
// writes. Returns 0, or the errno of the write that failed.
int WriteFd(int fd, std::string_view data);

// WriteFd with the failure as an error: "write <name>: <reason>".
Error WriteAll(int fd, std::string_view data, std::string_view name);

}  // namespace util
