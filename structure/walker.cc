#include "structure/walker.h"

#include <cstdint>
#include <utility>

#include "structure/same_tag.h"

namespace structure {

Walker::Walker(edi::SegmentReader& reader, const FormatNode& root) : Walker(reader, root, &root) {}

Walker::Walker(edi::SegmentReader& reader, const FormatNode& root, const FormatNode* position)
    : reader_(&reader), position_(position), root_(&root) {
  auto [seg, err] = reader.NextSegment();
  if (!err) current_ = std::move(seg);
}

util::Error Walker::StartAt(std::string_view tag) {
  auto [node, err] = placements_.FindForward(position_, tag);
  if (err) return err;
  position_ = node;
  return {};
}

util::Result<CollectedGroup> Walker::GrabSegmentGroup(std::string_view s, std::string_view stop) {
  util::Result<CollectedGroup> out;
  if (!current_ || !SameTag(current_->Tag(), s)) {
    out.err = ErrMissingSegmentGroup;
    return out;
  }
  auto [group, err] = placements_.FindForward(position_, s);
  if (err) {
    out.err = err;
    return out;
  }
  const FormatNode* node = group;
  const FormatNode* last = group;
  // The segments go to the collector; the group is laid out once, on every
  // way out, so that what was collected before a failure is kept too.
  auto finish = [&]() -> util::Result<CollectedGroup>& {
    out.value.group = collector_.FinishInPlace(&placed_);
    placed_segments_.resize(placed_.size());
    for (std::size_t i = 0; i < placed_.size(); ++i) placed_segments_[i] = PlacedSegment{placed_[i], nodes_[i]};
    out.value.segments = placed_segments_;
    nodes_.clear();
    return out;
  };
  collector_.Clear();
  nodes_.clear();
  // Each tag is packed once, for its placement and for the collector.
  const std::uint64_t stop_key = TagKey(stop);
  std::uint64_t key = TagKey(current_->Tag());
  for (;;) {
    collector_.Collect(std::move(*current_), key);
    nodes_.push_back(node);
    last = node;

    auto [next, rerr] = reader_->NextSegment();
    if (rerr == util::ErrEOF) {
      current_.reset();
      // Nothing mandatory may lie between the last segment and the end.
      auto [n, e] = placements_.FindForward(last, "");
      if (e && e != ErrNotFound) {
        out.err = e;
        return std::move(finish());
      }
      break;
    }
    if (rerr) {
      current_.reset();
      out.err = rerr;
      return std::move(finish());
    }
    current_ = std::move(next);
    const std::string_view tag = current_->Tag();
    key = TagKey(tag);
    if (SameTag(key, tag, stop_key, stop)) break;
    auto [found, ferr] = placements_.FindLimit(last, group, tag, key, stop, stop_key);
    if (ferr == ErrGroupEnds) break;
    if (ferr) {
      out.err = ferr;
      return std::move(finish());
    }
    node = found;
  }
  position_ = last;
  return std::move(finish());
}

}  // namespace structure
