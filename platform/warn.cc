/*
 * Sends diagnostic text to the calling thread's sink if one is set, else to a buffer or straight
 * to standard error. Warn and WarnLine go through WriteStderr, except when WarnLine can place its
 * line in the buffer itself. A direct write runs FlushStderr first, so that held bytes keep their
 * place. Buffer, fill count and hook are shared without a lock; only the sink is per thread.
 */
#include "platform/warn.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/fmt.h"
#include "util/fd_io.h"

namespace platform {
namespace {

// Plain storage, never destroyed, so that it can still be passed on by the
// handler that runs at exit after other statics are gone.
bool buffered = false;
// Keeps the exit handler registered once, however often buffering is switched.
bool flush_at_exit = false;
std::size_t held = 0;
char buffer[kStderrBufferSize];

void FlushAtExit() { FlushStderr(); }

void (*before_write)(void*) = nullptr;
void* before_write_ctx = nullptr;

thread_local StderrSink* thread_sink = nullptr;

}  // namespace

void FlushStderr() {
  // Runs even when nothing is held, since unbuffered writes also pass through here.
  if (before_write != nullptr) before_write(before_write_ctx);
  if (held == 0) return;
  const std::size_t n = held;
  held = 0;
  util::WriteFd(STDERR_FILENO, std::string_view(buffer, n));
}

bool StderrHolds() { return held != 0; }

bool SetBeforeStderrWrite(void (*before)(void* ctx), void* ctx) {
  if (before_write != nullptr) return false;
  before_write = before;
  before_write_ctx = ctx;
  return true;
}

void ClearBeforeStderrWrite(void* ctx) {
  // A caller whose hook was refused cannot remove another's by clearing with its own ctx.
  if (before_write_ctx != ctx) return;
  before_write = nullptr;
  before_write_ctx = nullptr;
}

StderrSink* SetThreadStderrSink(StderrSink* sink) {
  StderrSink* old = thread_sink;
  thread_sink = sink;
  return old;
}

util::DiagnosticsTo StderrTo(StderrSink& sink) {
  // Through void* and back as StderrSink* only, whatever derives from it.
  return {static_cast<StderrSink*>(&sink),
          [](void* to) -> void* { return SetThreadStderrSink(static_cast<StderrSink*>(to)); }};
}

void WriteStderr(std::string_view text) {
  if (text.empty()) return;
  if (thread_sink != nullptr) {
    thread_sink->Take(text);
    return;
  }
  if (buffered && text.size() <= kStderrBufferSize - held) {
    std::memcpy(buffer + held, text.data(), text.size());
    held += text.size();
    return;
  }
  // With 8183 bytes held, an 11-byte text exceeds the 9 left: the held bytes go out and the text
  // starts the buffer again.
  FlushStderr();
  if (buffered && text.size() < kStderrBufferSize) {
    std::memcpy(buffer, text.data(), text.size());
    held = text.size();
    return;
  }
  util::WriteFd(STDERR_FILENO, text);
}

void WarnLine(std::string_view line) {
  // Strictly less, which leaves one byte for the line feed.
  if (thread_sink == nullptr && buffered && line.size() < kStderrBufferSize - held) {
    std::memcpy(buffer + held, line.data(), line.size());
    held += line.size();
    buffer[held++] = '\n';
    return;
  }
  std::string text;
  text.reserve(line.size() + 1);
  text.append(line).push_back('\n');
  WriteStderr(text);
}

void Warn(std::string_view format, std::initializer_list<Value> args) {
  std::string line = Sprintf(format, args);
  line += '\n';
  WriteStderr(line);
}

void SetStderrBuffered(bool on) {
  if (!on) FlushStderr();
  buffered = on;
  if (on && !flush_at_exit) {
    flush_at_exit = true;
    std::atexit(FlushAtExit);
  }
}

}  // namespace platform
