#include "structure/segment_group.h"

#include <iterator>
#include <utility>

#include "structure/same_tag.h"

namespace structure {
namespace {

// The entry of tag in entries, or entries.size() when there is none.
std::size_t Search(const std::vector<SegmentGroup::Entry>& entries, std::string_view tag) {
  std::size_t i = 0;
  while (i < entries.size() && !SameTag(entries[i].tag, tag)) ++i;
  return i;
}

}  // namespace

void SegmentGroup::Collector::Collect(edi::Segment seg) {
  std::size_t e = Search(entries_, seg.Tag());
  if (e == entries_.size()) entries_.push_back(Entry{seg.Tag(), 0, 0});
  ++entries_[e].count;
  tag_of_.push_back(static_cast<std::uint32_t>(e));
  segments_.push_back(std::move(seg));
}

SegmentGroup SegmentGroup::Collector::Finish(std::vector<const edi::Segment*>* placed) {
  SegmentGroup g;
  g.entries_.assign(entries_.begin(), entries_.end());
  std::uint32_t next = 0;
  for (Entry& e : g.entries_) {
    e.begin = next;
    next += e.count;
    e.count = 0;
  }
  // Each segment goes after the ones of its tag placed before it, which
  // keeps message order within a tag. The tag views stay valid: they point
  // into the segments' own blocks, which move with them.
  g.segments_.resize(segments_.size());
  placed->resize(segments_.size());
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    Entry& e = g.entries_[tag_of_[i]];
    edi::Segment& slot = g.segments_[e.begin + e.count++];
    slot = std::move(segments_[i]);
    (*placed)[i] = &slot;
  }
  Clear();
  return g;
}

void SegmentGroup::Collector::Clear() {
  segments_.clear();
  tag_of_.clear();
  entries_.clear();
}

const SegmentGroup::Entry* SegmentGroup::Find(std::string_view tag) const {
  std::size_t i = Search(entries_, tag);
  return i < entries_.size() ? &entries_[i] : nullptr;
}

std::span<const edi::Segment> SegmentGroup::Get(std::string_view tag) const {
  const Entry* e = Find(tag);
  if (e == nullptr) return {};
  return {segments_.data() + e->begin, e->count};
}

}  // namespace structure
