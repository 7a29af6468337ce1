#include "structure/segment_group.h"

#include <utility>

#include "structure/same_tag.h"

namespace structure {
namespace {

// The entry of tag (its key as TagKey packs it) in entries, or
// entries.size() when there is none.
template <class Entries>
std::size_t Search(const Entries& entries, std::string_view tag, std::uint64_t key) {
  std::size_t i = 0;
  while (i < entries.size() && !SameTag(entries[i].key, entries[i].tag, key, tag)) ++i;
  return i;
}

}  // namespace

void SegmentGroup::Collector::Collect(edi::Segment seg, std::uint64_t key) {
  const std::string_view tag = seg.Tag();
  std::size_t e = Search(entries_, tag, key);
  if (e == entries_.size()) entries_.push_back(Entry{tag, 0, 0, key});
  ++entries_[e].count;
  tag_of_.push_back(static_cast<std::uint32_t>(e));
  segments_.push_back(std::move(seg));
}

void SegmentGroup::Collector::LayOut(std::vector<edi::Segment>& segments, std::vector<Entry>& entries,
                                     std::vector<const edi::Segment*>* placed) {
  entries.assign(entries_.begin(), entries_.end());
  std::uint32_t next = 0;
  for (Entry& e : entries) {
    e.begin = next;
    next += e.count;
    e.count = 0;
  }
  // Each segment goes after the ones of its tag placed before it, which
  // keeps message order within a tag. The tag views stay valid: they point
  // into the segments' own blocks, which move with them.
  segments.clear();
  segments.resize(segments_.size());
  placed->resize(segments_.size());
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    Entry& e = entries[tag_of_[i]];
    edi::Segment& slot = segments[e.begin + e.count++];
    slot = std::move(segments_[i]);
    (*placed)[i] = &slot;
  }
  segments_.clear();
  tag_of_.clear();
  entries_.clear();
}

SegmentGroup SegmentGroup::Collector::Finish(std::vector<const edi::Segment*>* placed) {
  SegmentGroup g;
  LayOut(g.own_segments_, g.own_entries_, placed);
  g.segments_ = g.own_segments_;
  g.entries_ = g.own_entries_;
  return g;
}

SegmentGroup SegmentGroup::Collector::FinishInPlace(std::vector<const edi::Segment*>* placed) {
  LayOut(laid_out_, laid_out_entries_, placed);
  SegmentGroup g;
  g.segments_ = laid_out_;
  g.entries_ = laid_out_entries_;
  return g;
}

void SegmentGroup::Collector::Clear() {
  segments_.clear();
  tag_of_.clear();
  entries_.clear();
  laid_out_.clear();
  laid_out_entries_.clear();
}

SegmentGroup& SegmentGroup::operator=(SegmentGroup&& other) noexcept {
  if (this == &other) return *this;
  // Moving a vector keeps its buffer, so the views stay valid.
  own_segments_ = std::move(other.own_segments_);
  own_entries_ = std::move(other.own_entries_);
  segments_ = std::exchange(other.segments_, {});
  entries_ = std::exchange(other.entries_, {});
  other.own_segments_.clear();
  other.own_entries_.clear();
  return *this;
}

const SegmentGroup::Entry* SegmentGroup::Find(std::string_view tag) const {
  std::size_t i = Search(entries_, tag, TagKey(tag));
  return i < entries_.size() ? &entries_[i] : nullptr;
}

std::span<const edi::Segment> SegmentGroup::Get(std::string_view tag) const {
  const Entry* e = Find(tag);
  if (e == nullptr) return {};
  return {segments_.data() + e->begin, e->count};
}

}  // namespace structure
