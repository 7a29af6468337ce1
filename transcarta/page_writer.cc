#include "transcarta/page_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/html_escape.h"
#include "platform/warn.h"
#include "util/fd_io.h"

namespace transcarta {

namespace {

// Whether fd is a pipe or a socket: a write there wakes the reader, and
// costs more than the copy that holding the bytes back takes; a file or a
// device takes them as cheaply in pieces.
bool WritesWakeAReader(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

}  // namespace

PageWriter::PageWriter(int fd, HoldBack hold) : fd_(fd) {
  SetRoom();
  holds_ = (hold == HoldBack::kAlways || WritesWakeAReader(fd)) &&
           platform::SetBeforeStderrWrite([](void* self) { static_cast<PageWriter*>(self)->SendHeld(); }, this);
}

PageWriter::~PageWriter() {
  SendHeld();
  platform::ClearBeforeStderrWrite(this);
}

void PageWriter::Send(std::string_view data) {
  if (!err_) err_ = util::WriteAll(fd_, data, "/dev/stdout");
}

void PageWriter::SendHeld() {
  if (held_.empty()) return;
  Send(held_);
  held_.clear();
}

void PageWriter::WriteThrough(std::string_view data) {
  if (err_) return;
  if (!holds_ || !wrote_) {
    // Diagnostics written before this page text go out before it.
    platform::FlushStderr();
    Send(data);
    wrote_ = true;
    return;
  }
  // Diagnostics written before this page text go out before it, after the
  // page text held back (SendHeld, called by FlushStderr).
  if (platform::StderrHolds()) platform::FlushStderr();
  if (data.size() > kHoldSize - held_.size()) SendHeld();
  if (data.size() >= kHoldSize) {
    Send(data);
  } else {
    if (held_.capacity() == 0) held_.reserve(kHoldSize);
    held_.append(data);
  }
}

void PageWriter::SetRoom() {
  if (err_) {
    // With no room_ set, Buffered falls back on n_.
    room_ = room_end_ = nullptr;
  } else {
    room_ = buf_.data() + n_;
    room_end_ = buf_.data() + kSize;
  }
}

util::Error PageWriter::WriteOut(std::string_view data) {
  // Outside WriteOut and Flush the fill count lives in room_, so n_ is stale until this line.
  n_ = Buffered();
  while (data.size() > kSize - n_ && !err_) {
    if (n_ == 0) {
      // Large write into an empty buffer: no copy.
      WriteThrough(data);
      // Ends the loop and skips the copy below, whether or not the write succeeded.
      data = {};
    } else {
      size_t k = kSize - n_;
      std::memcpy(buf_.data() + n_, data.data(), k);
      n_ += k;
      data.remove_prefix(k);
      PassOn();
    }
  }
  if (!err_ && !data.empty()) {  // memcpy must not see a null pointer
    std::memcpy(buf_.data() + n_, data.data(), data.size());
    n_ += data.size();
  }
  SetRoom();
  return err_;
}

void PageWriter::PassOn() {
  if (!err_ && n_ > 0) {
    WriteThrough(std::string_view(buf_.data(), n_));
    n_ = 0;
  }
}

util::Error PageWriter::Flush() {
  n_ = Buffered();
  PassOn();
  SendHeld();
  SetRoom();
  return err_;
}

std::string ErrorBlock(std::string_view text) {
  return "<div class=\"error\"><strong>Error:</strong> " + platform::HtmlEscape(text) + "</div>";
}

util::Error DumpError(std::string_view text) {
  platform::FlushStderr();
  return util::WriteAll(STDOUT_FILENO, ErrorBlock(text), "/dev/stdout");
}

void ReportWriteFailure(const util::Error& err) { platform::WriteStderr(std::string(err.Text()) + "\n"); }

}  // namespace transcarta
