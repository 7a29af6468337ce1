// Diagnostic lines on standard error, and the one buffer that may hold them.
//
// Unbuffered by default: each write goes to standard error at once. A
// program that also writes to standard output turns the buffer on at start
// (SetStderrBuffered) and passes it on (FlushStderr) before each write to
// standard output, so that with both streams on one file the bytes come in
// the order they were written; whatever is held when the process exits
// (a return from main or std::exit) is passed on then. Not for use from
// more than one thread at a time, except through a thread's own sink.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "platform/value.h"
#include "util/diagnostics_to.h"

namespace platform {

// Bytes the buffer holds before it passes them on.
inline constexpr std::size_t kStderrBufferSize = 8192;

// Formats args by format with the printf rules of platform/fmt.h and writes
// the line, with a line feed (no prefix, no time stamp), as WriteStderr
// does. Never fails; a write error is ignored.
void Warn(std::string_view format, std::initializer_list<Value> args);

// Writes line and a line feed: what Warn writes for a line formatted before.
void WarnLine(std::string_view line);

// Writes text as it is. Unbuffered, or text that does not fit in what is
// left of the buffer, goes out after what the buffer held, in one write
// where possible; a line longer than the buffer is not split.
void WriteStderr(std::string_view text);

// Turns the buffer on or off (passing on what it holds). The first time it
// is turned on, passing on at process exit is arranged.
void SetStderrBuffered(bool on);

// Passes on the bytes the buffer holds; nothing when it holds none. Every
// write to standard error goes through here first.
void FlushStderr();

// Whether the buffer holds bytes.
bool StderrHolds();

// A writer of standard output that holds back bytes it has already passed
// on in order (transcarta's page writer) writes them out in `before`, which
// FlushStderr calls first, so that they still come before the diagnostics
// written after them. One at a time: false, and nothing set, while another
// is set. Cleared by ClearBeforeStderrWrite with the same ctx.
bool SetBeforeStderrWrite(void (*before)(void* ctx), void* ctx);
void ClearBeforeStderrWrite(void* ctx);

// Takes the diagnostics of one thread in place of standard error: each text
// that Warn, WarnLine or WriteStderr would have written, whole, for the
// thread to pass on later (WriteStderr) in the order it needs.
class StderrSink {
 public:
  virtual ~StderrSink() = default;
  virtual void Take(std::string_view text) = 0;
};

// Sends the calling thread's diagnostics to sink (null: to standard error
// again) and returns the sink in use before.
StderrSink* SetThreadStderrSink(StderrSink* sink);

// Sink as the destination of a job's diagnostics (util::OrderedJobs).
util::DiagnosticsTo StderrTo(StderrSink& sink);

}  // namespace platform
