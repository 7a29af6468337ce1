// The page output: a 4096-byte buffer over a file descriptor (standard
// output in the program), and the HTML error block that reports a failure.
// Page content passes to the descriptor whenever the buffer cannot take the
// next write and once more at Flush; the error block is written straight to
// standard output, so it lands after the page text that has already left the
// buffer. Each write to the descriptor first passes on the diagnostics that
// standard error's buffer holds (platform::FlushStderr), so that they come
// before the page text written after them.
//
// Into a pipe or a socket, the bytes passed on after the first write are
// held back, up to kHoldSize, and written together: when they no longer
// fit, at Flush, and before any byte goes to standard error
// (platform::SetBeforeStderrWrite), so both streams keep their order on one
// file while a long page takes a sixteenth of the writes, and wakes its
// reader as much less often. The first write goes out at once, so that
// standard output that cannot be written to stops the page where it did.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "util/error.h"
#include "util/writer.h"

namespace transcarta {

class PageWriter : public util::Writer {
 public:
  static constexpr size_t kSize = util::kWriteBufferSize;

  // Bytes passed on that may be held back before they are written.
  static constexpr size_t kHoldSize = 16 * kSize;

  // Where bytes passed on are held back: into pipes and sockets only, or
  // whatever fd is (to show the holding on a file).
  enum class HoldBack { kIntoPipesAndSockets, kAlways };

  // Writes to fd, which must stay open while the writer is used; not closed.
  explicit PageWriter(int fd, HoldBack hold = HoldBack::kIntoPipesAndSockets);
  ~PageWriter() override;
  PageWriter(const PageWriter&) = delete;
  PageWriter& operator=(const PageWriter&) = delete;

  // Write buffers data. While data does not fit, the buffer is topped up
  // and passed on; a write that finds the buffer empty and is larger than it
  // goes straight through. After a failed write every call returns that
  // failure.

  // Passes the buffered bytes on; returns the failure that stopped it.
  util::Error Flush();

  // Bytes held in the buffer.
  size_t Buffered() const { return room_ ? static_cast<size_t>(room_ - buf_.data()) : n_; }
  // Bytes passed on and held back, not yet written.
  size_t Held() const { return held_.size(); }

 protected:
  util::Error WriteOut(std::string_view data) override;

 private:
  // Passes data on (to the descriptor, or held back), unless a write failed
  // before; a failure stays in err_, which every later call returns.
  void WriteThrough(std::string_view data);
  // Writes data to the descriptor, unless a write failed before.
  void Send(std::string_view data);
  // Writes the bytes held back.
  void SendHeld();
  // Offers the buffer's free part to Write; none after a failure.
  void SetRoom();
  // Passes the n_ buffered bytes on, unless a write failed before.
  void PassOn();

  int fd_;
  util::Error err_;
  size_t n_ = 0;  // bytes buffered while in WriteOut or Flush; room_ says it otherwise
  std::array<char, kSize> buf_;
  // Holding back is on only for the writer that set the hook of
  // platform::SetBeforeStderrWrite, and only after the first write.
  bool holds_ = false;
  bool wrote_ = false;
  std::string held_;
};

// The block for a failure text:
// <div class="error"><strong>Error:</strong> TEXT</div>, with no line feed;
// the text escaped by platform::HtmlEscape.
std::string ErrorBlock(std::string_view text);

// Writes ErrorBlock(text) straight to standard output, bypassing the page
// writer. Returns the failure to write it, for the caller to name or drop.
util::Error DumpError(std::string_view text);
inline util::Error DumpError(const util::Error& err) { return DumpError(err.Text()); }

// Names a failure to write standard output (the page or an error block) on
// standard error: its text ("write /dev/stdout: <reason>") and a line feed.
void ReportWriteFailure(const util::Error& err);

}  // namespace transcarta
