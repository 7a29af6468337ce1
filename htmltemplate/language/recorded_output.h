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

class RecordedOutput : public util::Writer, public platform::StderrSink {
 public:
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

  std::size_t size() const { return bytes_.size(); }

 protected:
  util::Error WriteOut(std::string_view data) override;

 private:
  std::string bytes_;
  // [begin, end) of each write larger than util::kWriteBufferSize.
  std::vector<std::pair<std::size_t, std::size_t>> whole_;
  // Each diagnostic with the output position it was written at.
  std::vector<std::pair<std::size_t, std::string>> diagnostics_;
};

}  // namespace htmltemplate
