// What a piece of template execution run ahead on another thread wrote: its
// output bytes and the diagnostics it wrote between them, kept so that the
// thread that owns the real writer can hand both on later exactly as a run
// in place would have written them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/warn.h"
#include "util/error.h"
#include "util/writer.h"

namespace htmltemplate {

// Writes of up to util::kWriteBufferSize bytes are copied straight into the
// free part of the recording (the writer's room); larger ones, and those
// that find too little room, go through WriteOut.
class RecordedOutput : public util::Writer, public platform::StderrSink {
 public:
  RecordedOutput() = default;
  RecordedOutput(const RecordedOutput& o)
      : util::Writer(), platform::StderrSink(), whole_(o.whole_), diagnostics_(o.diagnostics_) {
    bytes_.assign(o.Recorded());
    used_ = bytes_.size();
    SetRoom();
  }
  RecordedOutput& operator=(const RecordedOutput& o) {
    if (this != &o) {
      std::string copy(o.Recorded());
      bytes_ = std::move(copy);
      used_ = bytes_.size();
      whole_ = o.whole_;
      diagnostics_ = o.diagnostics_;
      SetRoom();
    }
    return *this;
  }

  // Forgets everything recorded.
  void Clear();

  // The diagnostic text, taken at the current output position.
  void Take(std::string_view text) override;

  // Writes the recorded output to w, each diagnostic (platform::WriteStderr)
  // between the same bytes as when it was recorded. Writes larger than
  // util::kWriteBufferSize go to w as they came; the bytes between are
  // joined and cut into pieces of at most that size. Stops at w's first
  // failure and returns it; diagnostics after that point are not written.
  util::Error HandOn(util::Writer& w) const;

  std::size_t size() const { return Used(); }

 protected:
  util::Error WriteOut(std::string_view data) override;

 private:
  // Bytes recorded: those before the room, once there is one.
  std::size_t Used() const { return room_ != nullptr ? static_cast<std::size_t>(room_ - bytes_.data()) : used_; }
  std::string_view Recorded() const { return std::string_view(bytes_.data(), Used()); }
  // Offers the free part of bytes_ after used_, at most util::kWriteBufferSize
  // bytes, as the room.
  void SetRoom();

  // [0, Used()) is recorded; the rest is room for the next writes.
  std::string bytes_;
  std::size_t used_ = 0;  // while there is no room
  // [begin, end) of each write larger than util::kWriteBufferSize.
  std::vector<std::pair<std::size_t, std::size_t>> whole_;
  // Each diagnostic with the output position it was written at.
  std::vector<std::pair<std::size_t, std::string>> diagnostics_;
};

}  // namespace htmltemplate
