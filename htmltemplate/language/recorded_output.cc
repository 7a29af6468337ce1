/*
 * Records output in one growing string, which the base writer fills through the room pointers
 * until a write does not fit and lands in WriteOut. Side lists of offsets let HandOn replay large
 * writes and diagnostics where they occurred.
 */
#include "htmltemplate/language/recorded_output.h"

#include <algorithm>
#include <cstring>

namespace htmltemplate {

// The string keeps its size, so a reused recording writes into storage it already has.
void RecordedOutput::Clear() {
  used_ = 0;
  room_ = room_end_ = nullptr;
  SetRoom();
  whole_.clear();
  diagnostics_.clear();
}

void RecordedOutput::SetRoom() {
  if (bytes_.size() <= used_) {
    room_ = room_end_ = nullptr;
    return;
  }
  room_ = bytes_.data() + used_;
  room_end_ = room_ + std::min(bytes_.size() - used_, util::kWriteBufferSize);
}

void RecordedOutput::Take(std::string_view text) { diagnostics_.emplace_back(Used(), std::string(text)); }

util::Error RecordedOutput::WriteOut(std::string_view data) {
  // Saves the position first, because the resize below may move bytes_ and leave room_ dangling.
  used_ = Used();
  if (data.size() > util::kWriteBufferSize) whole_.emplace_back(used_, used_ + data.size());
  if (bytes_.size() - used_ < data.size()) {
    // Room for this write and at least as much again.
    bytes_.resize(std::max({used_ + data.size(), 2 * bytes_.size(), util::kWriteBufferSize}));
  }
  if (!data.empty()) std::memcpy(bytes_.data() + used_, data.data(), data.size());
  used_ += data.size();
  SetRoom();
  return {};
}

util::Error RecordedOutput::HandOn(util::Writer& w) const {
  std::size_t pos = 0;
  std::size_t next_whole = 0;
  // Writes bytes_[pos, to): whole writes as they came, the rest in pieces.
  auto write_to = [&](std::size_t to) -> util::Error {
    while (pos < to) {
      std::size_t end;
      if (next_whole < whole_.size() && whole_[next_whole].first == pos) {
        end = std::min(whole_[next_whole].second, to);
        ++next_whole;
      } else {
        end = std::min(to, pos + util::kWriteBufferSize);
        // Stopping at the next whole write's start makes pos equal it on a later pass, which the
        // test above relies on.
        if (next_whole < whole_.size()) end = std::min(end, whole_[next_whole].first);
      }
      if (util::Error err = w.Write(Recorded().substr(pos, end - pos))) return err;
      pos = end;
    }
    return {};
  };
  for (const auto& [at, text] : diagnostics_) {
    if (util::Error err = write_to(at)) return err;
    platform::WriteStderr(text);
  }
  return write_to(Used());
}

}  // namespace htmltemplate
