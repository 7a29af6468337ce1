#include "deconstruct/freetext.h"

#include <utility>

namespace deconstruct {
namespace {
// The width of one free-text field: a part that fills it continues in the next.
constexpr size_t kFreetextWidth = 70;
constexpr std::string_view kBlank = " \r\n";
}  // namespace

void FreetextWriter::WritePart(std::string_view s) {
  if (need_space_) b_ += ' ';
  need_space_ = s.size() != kFreetextWidth;
  b_ += s;
}

void FreetextWriter::EndSegment() {
  need_space_ = false;
  b_ += '\n';
}

std::string_view FreetextWriter::String() const {
  std::string_view v = b_;
  size_t first = v.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  size_t last = v.find_last_not_of(kBlank);
  return v.substr(first, last - first + 1);
}

std::string FreetextWriter::Take() {
  std::string_view v = String();
  if (v.empty()) {
    b_.clear();
  } else {
    const size_t first = static_cast<size_t>(v.data() - b_.data());
    b_.resize(first + v.size());
    b_.erase(0, first);
  }
  need_space_ = false;
  return std::move(b_);
}

std::string FreetextByType(SegmentList ss, std::string_view kind) {
  if (ss.empty()) return {};
  // The text is kept by records in large numbers: written into room for all
  // of it (each part with a space before it, a line feed per segment), it is
  // allocated once and keeps no spare capacity.
  size_t room = 0;
  for (const edi::Segment& s : ss) {
    if (!kind.empty() && s.Value(1, 0) != kind) continue;
    for (std::string_view part : s.Element(4)) room += part.size() + 1;
    room += 1;
  }
  FreetextWriter w;
  w.Reserve(room);
  for (const edi::Segment& s : ss) {
    if (!kind.empty() && s.Value(1, 0) != kind) continue;
    for (std::string_view part : s.Element(4)) w.WritePart(part);
    w.EndSegment();
  }
  return w.Take();
}

std::string Freetext(SegmentList ss) { return FreetextByType(ss, ""); }

}  // namespace deconstruct
