// Test aids for SegmentStarts: an interchange held in a temporary file, and
// the check of SegmentStarts::First, from every offset, against what the
// segment reader makes of the same bytes.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "edi/byte_source.h"
#include "edi/file_bytes.h"
#include "edi/segment.h"
#include "edi/segment_reader.h"
#include "edi/segment_starts.h"
#include "edi/segment_testing.h"
#include "platform/ascii.h"
#include "util/error.h"

namespace edi::testing {

// A temporary file, removed when closed; fd() is negative when none could
// be made.
class TempFile {
 public:
  TempFile() : f_(std::tmpfile()) {}
  ~TempFile() {
    if (f_ != nullptr) std::fclose(f_);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int fd() const { return f_ == nullptr ? -1 : fileno(f_); }

  // Makes bytes the whole file; false on failure.
  bool Write(std::string_view bytes) {
    if (fd() < 0 || ftruncate(fd(), 0) != 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = pwrite(fd(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  std::FILE* f_;
};

// bytes as a C string literal's body, for messages.
inline std::string Quoted(std::string_view bytes) {
  std::string out;
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\\' || c == '"') {
      out.push_back('\\');
      out.push_back(ch);
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c >= 0x7f) {
      out += "\\x";
      out.push_back(platform::kLowerHexDigits[c >> 4]);
      out.push_back(platform::kLowerHexDigits[c & 15]);
      out += "\"\"";  // so that a hex digit after it stays a byte of its own
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

// Whether SegmentStarts must call a reader with these separators usable for
// tag.
inline bool WantUsable(const SegmentReader& like, std::string_view tag) {
  const char seps[] = {like.ComponentSeparator(), like.DataElementSeparator(), like.ReleaseCharacter(),
                       like.SegmentTerminator()};
  if (tag.empty()) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    if (seps[i] == '\r' || seps[i] == '\n' || tag.find(seps[i]) != std::string_view::npos) return false;
    for (std::size_t j = i + 1; j < 4; ++j) {
      if (seps[i] == seps[j]) return false;
    }
  }
  return true;
}

// Checks SegmentStarts::First for tag over bytes, which the file fd holds,
// from every offset between the first segment's beginning and the end: it
// must give the first terminated segment at or after that offset whose
// bytes begin with tag and a value, element or segment separator, and one
// past that segment's terminator; kNone when there is none. Every stride-th
// offset (and the end) is asked of a FileBytes of its own, and of two
// FileBytes shared by all offsets, asked in rising and in falling order.
// *checked is false when the separators are not usable (nothing more is
// then checked). Returns the first disagreement, "" when there is none.
inline std::string CheckSegmentStarts(int fd, std::string_view bytes, std::string_view tag, bool* checked,
                                      std::size_t stride = 1) {
  *checked = false;
  // The reader's view: an input of nine bytes or more is opened as the
  // program opens it (taking a service string advice at its front); a
  // shorter one, which Open would refuse, is read with the default
  // separators.
  MemorySource none{std::string_view()}, src(bytes);
  util::Result<SegmentReader> opened = SegmentReader::Open(bytes.size() >= 9 ? src : none);
  SegmentReader like = bytes.size() >= 9 ? std::move(opened.value) : SegmentReader::Continue(src, opened.value);
  std::uint64_t first = bytes.size() >= 9 && bytes.substr(0, 3) == "UNA" ? 9 : 0;
  while (first < bytes.size() && (bytes[first] == '\r' || bytes[first] == '\n')) ++first;
  struct Read {
    std::uint64_t at;
    Segment::Lists elements;
  };
  std::vector<Read> segments;
  for (;;) {
    auto [seg, err] = like.NextSegment();
    if (err) break;
    segments.push_back({like.LastSegmentStart(), ToLists(seg)});
  }
  if (!segments.empty() && segments[0].at != first) {
    return "the first segment begins at " + std::to_string(segments[0].at) + ", not " + std::to_string(first);
  }
  SegmentStarts starts(like, tag);
  const bool usable = WantUsable(like, tag);
  if (starts.Usable() != usable) return std::string("Usable() is ") + (usable ? "false" : "true");
  if (!usable) return "";
  *checked = true;

  // want[from]: the index in segments of the answer from offset from, or -1.
  const std::uint64_t size = bytes.size();
  std::vector<long> want(size + 1, -1);
  {
    long next = -1;
    std::size_t k = segments.size();
    for (std::uint64_t from = size + 1; from-- > first;) {
      while (k > 0 && segments[k - 1].at >= from) {
        --k;
        const std::uint64_t at = segments[k].at;
        const std::uint64_t n = tag.size();
        if (at + n < size && bytes.substr(at, n) == tag &&
            (bytes[at + n] == like.ComponentSeparator() || bytes[at + n] == like.DataElementSeparator() ||
             bytes[at + n] == like.SegmentTerminator())) {
          next = static_cast<long>(k);
        }
      }
      want[from] = next;
    }
  }

  using Found = SegmentStarts::Found;
  auto ask = [&](FileBytes& fb, std::uint64_t from, const char* which) -> std::string {
    SegmentStarts::Start got;
    const Found f = starts.First(fb, from, &got);
    const long w = want[from];
    std::string wanted = w < 0 ? "kNone" : "kYes at " + std::to_string(segments[static_cast<std::size_t>(w)].at);
    std::string where = "from " + std::to_string(from) + " (" + which + " FileBytes): ";
    if (f == Found::kReadFailed) return where + "kReadFailed, want " + wanted;
    if (f == Found::kNone) return w < 0 ? "" : where + "kNone, want " + wanted;
    std::string gave = "kYes at " + std::to_string(got.at) + " end " + std::to_string(got.end);
    if (w < 0 || got.at != segments[static_cast<std::size_t>(w)].at) return where + gave + ", want " + wanted;
    if (got.end <= got.at || got.end > size || bytes[got.end - 1] != like.SegmentTerminator()) {
      return where + gave + ": the end is not one past a terminator";
    }
    MemorySource one(bytes.substr(got.at, got.end - got.at));
    SegmentReader r = SegmentReader::Continue(one, like);
    auto [seg, err] = r.NextSegment();
    if (err || ToLists(seg) != segments[static_cast<std::size_t>(w)].elements) {
      return where + gave + ": the bytes up to the end do not read as that segment";
    }
    if (r.NextSegment().err != util::ErrEOF) {
      return where + gave + ": the bytes up to the end hold more than that segment";
    }
    return "";
  };

  std::vector<std::uint64_t> froms;
  for (std::uint64_t from = first; from <= size; from += stride) froms.push_back(from);
  if (froms.back() != size) froms.push_back(size);
  FileBytes rising(fd, first, size), falling(fd, first, size);
  for (std::size_t i = 0; i < froms.size(); ++i) {
    FileBytes fresh(fd, first, size);
    std::string bad = ask(rising, froms[i], "shared, rising");
    if (bad.empty()) bad = ask(fresh, froms[i], "fresh");
    if (bad.empty()) bad = ask(falling, froms[froms.size() - 1 - i], "shared, falling");
    if (!bad.empty()) return bad;
  }
  return "";
}

}  // namespace edi::testing
