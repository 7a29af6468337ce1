// Reading and writing file descriptors, and the text of their failures:
// "<operation> <path>: <reason>", for instance
// "open x.html: no such file or directory".
//
// Descriptors may be non-blocking (a parent that runs an event loop sets
// O_NONBLOCK on the pipes it hands over, and the flag is shared with it):
// where the system says a read or write would block, the call waits until
// the descriptor is ready and goes on, so that no byte is lost and no
// caller sees a failure that is only a wait.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "util/error.h"
#include "util/result.h"

namespace util {

// "<op> <path>: <reason>", the reason being the system's text for errnum
// with its first letter in lower case.
Error OsError(std::string_view op, std::string_view path, int errnum);

// Reads up to n bytes from fd into buf, retrying after interruptions and
// waiting while a non-blocking descriptor has nothing yet. Returns the
// count read (0 at the end of input) or the failure
// "read <name>: <reason>".
Result<std::size_t> ReadFd(int fd, char* buf, std::size_t n, std::string_view name);

// Writes all of data to fd, retrying after interruptions and partial
// writes, and waiting while a non-blocking descriptor is full. Returns 0,
// or the errno of the write that failed.
//
// A write to standard output or standard error (descriptors 1 and 2) that
// finds the reader gone (EPIPE, which the system reports instead of
// raising SIGPIPE when the signal is ignored or blocked) ends the process
// by SIGPIPE, with the signal's default action restored: the caller sees
// the status a reader expects of a pipeline, whatever the parent set.
int WriteFd(int fd, std::string_view data);

// The text of a small file such as those of /proc and /sys, at most `most`
// bytes of it; empty when it cannot be opened or read.
std::string ReadSmallFile(const std::string& path, std::size_t most = 65536);

// WriteFd with the failure as an error: "write <name>: <reason>", for
// instance "write /dev/stdout: no space left on device".
Error WriteAll(int fd, std::string_view data, std::string_view name);

}  // namespace util
