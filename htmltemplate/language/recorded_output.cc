/*
 * Keeps output in one byte string, with diagnostics and oversized writes noted as offsets into it;
 * HandOn replays everything by walking those offsets in the ascending order in which they were
 * added.
 */
#include "htmltemplate/language/recorded_output.h"

#include <algorithm>

namespace htmltemplate {

void RecordedOutput::Clear() {
  bytes_.clear();
  whole_.clear();
  diagnostics_.clear();
}

void RecordedOutput::Take(std::string_view text) { diagnostics_.emplace_back(bytes_.size(), std::string(text)); }

util::Error RecordedOutput::WriteOut(std::string_view data) {
  // The offsets are taken before the append, so they bound the new data.
  if (data.size() > util::kWriteBufferSize) whole_.emplace_back(bytes_.size(), bytes_.size() + data.size());
  bytes_.append(data);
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
        // Stopping where the next whole write begins makes pos equal its start on the next turn,
        // which the test above needs to recognise it.
        if (next_whole < whole_.size()) end = std::min(end, whole_[next_whole].first);
      }
      if (util::Error err = w.Write(std::string_view(bytes_).substr(pos, end - pos))) return err;
      pos = end;
    }
    return {};
  };
  for (const auto& [at, text] : diagnostics_) {
    if (util::Error err = write_to(at)) return err;
    platform::WriteStderr(text);
  }
  return write_to(bytes_.size());
}

}  // namespace htmltemplate
