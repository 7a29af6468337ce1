#include "transcarta/page_writer.h"

#include <unistd.h>

#include <cstring>

#include "platform/html_escape.h"
#include "platform/warn.h"
#include "util/fd_io.h"

namespace transcarta {

void PageWriter::WriteThrough(std::string_view data) {
  // Diagnostics written before this page text go out before it.
  platform::FlushStderr();
  if (!err_) err_ = util::WriteAll(fd_, data, "/dev/stdout");
}

void PageWriter::SetRoom() {
  if (err_) {
    room_ = room_end_ = nullptr;
  } else {
    room_ = buf_.data() + n_;
    room_end_ = buf_.data() + kSize;
  }
}

util::Error PageWriter::WriteOut(std::string_view data) {
  n_ = Buffered();
  while (data.size() > kSize - n_ && !err_) {
    if (n_ == 0) {
      // Large write into an empty buffer: no copy.
      WriteThrough(data);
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

void ReportWriteFailure(const util::Error& err) {
  platform::WriteStderr(std::string(err.Text()) + "\n");
}

}  // namespace transcarta
