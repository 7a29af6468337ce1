// The structure walker: carries the interchange's segments through the
// structure description tree and collects one named segment group per
// request.
//
// Position and current segment
//
// The walker keeps two things between requests: its position, the tree node
// of the last segment it collected (the root before the first request, or
// the node StartAt chose), and its current segment, the one it has read but
// not yet collected (none once the input has ended or failed). A request
// names a group; the current segment must carry that tag.
//
// Placement rules
//
// 1. The group's node is found from the position by FindForward: the
//    position itself when it carries the name, else its children in order,
//    else the children after it of each enclosing node, climbing towards
//    the root. Passing over a mandatory node fails the request
//    (ErrSkippedMandatoryNode); nothing found is ErrNotFound.
// 2. Each next segment is placed by FindLimit from the node of the segment
//    before it, searching forward and climbing, but never out of the
//    group's node: reaching the group's end ends the group (ErrGroupEnds is
//    not a failure there), and so does a node named stop passed over on the
//    way, or a segment whose tag is stop. The segment that ends the group
//    stays current for the next request.
// 3. A segment that has no place ahead (ErrNotFound) or whose placement
//    passes over a mandatory node fails the request.
// 4. At the end of the input, a forward search from the node of the last
//    collected segment must not pass over a mandatory node on its way to
//    the end of the tree: ErrSkippedMandatoryNode fails the request.
//
// Tags are compared as SameTag compares them. The searches of rules 1 and 2
// are remembered in a PlacementCache: the tree does not change during a walk.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "edi/segment.h"
#include "edi/segment_reader.h"
#include "structure/errors.h"
#include "structure/format_node.h"
#include "structure/placement_cache.h"
#include "structure/segment_group.h"
#include "util/error.h"
#include "util/result.h"

namespace structure {

// One collected segment and the tree node it was placed at. segment points
// into the SegmentGroup of the same CollectedGroup.
struct PlacedSegment {
  const edi::Segment* segment = nullptr;
  const FormatNode* node = nullptr;
};

// What one request collects: the segments by tag, and the same segments in
// message order with their nodes. Both are views of the walker's buffers,
// valid until its next GrabSegmentGroup.
struct CollectedGroup {
  SegmentGroup group;
  std::span<const PlacedSegment> segments;
};

// One walker per rendering run; single-threaded; reads the tree only.
class Walker {
 public:
  // A walker positioned at root whose current segment is the reader's next
  // one (none when that read fails, which is not reported: the first request
  // then finds no current segment). reader and root must outlive it.
  Walker(edi::SegmentReader& reader, const FormatNode& root);
  // The same, positioned at position (a node of root's tree) instead: a
  // walker that takes up a walk where another one stood.
  Walker(edi::SegmentReader& reader, const FormatNode& root, const FormatNode* position);

  // Moves the position to the node named tag that FindForward finds from
  // the position (from the root: a top-level node only). On failure
  // (ErrNotFound, ErrSkippedMandatoryNode) the position stays.
  util::Error StartAt(std::string_view tag);

  // Switches the reader's conversion of Latin-1 values to UTF-8, for the
  // segments read from now on (the current segment is already read).
  void SetLatin1Conversion(bool on) { reader_->SetLatin1Conversion(on); }

  // Collects the group named s, which must begin at the current segment:
  // ErrMissingSegmentGroup (nothing consumed) when there is no current
  // segment or its tag is not s. Collects every following segment placed
  // inside the group's node by the rules above; a segment tagged stop, or a
  // search passing a node named stop, ends the group before it. Other
  // failures: the walker errors of structure/errors.h, a read error. On
  // failure the value holds what was collected before it. The group is
  // valid until the next call: one set of buffers serves every request.
  util::Result<CollectedGroup> GrabSegmentGroup(std::string_view s, std::string_view stop);

  // The segment read but not yet collected; null at the end of the input.
  const edi::Segment* current() const { return current_ ? &*current_ : nullptr; }
  // The node of the last collected segment; the root (or StartAt's node) at
  // first.
  const FormatNode* position() const { return position_; }
  const FormatNode* root() const { return root_; }
  const edi::SegmentReader& reader() const { return *reader_; }

  // The node a request for tag would be placed at from position from
  // (placement rule 1), or its failure; remembered like the walk's own.
  util::Result<const FormatNode*> FindFrom(const FormatNode* from, std::string_view tag) {
    return placements_.FindForward(from, tag);
  }

 private:
  edi::SegmentReader* reader_;
  std::optional<edi::Segment> current_;
  const FormatNode* position_;
  const FormatNode* root_;
  // Buffers reused from one request to the next.
  SegmentGroup::Collector collector_;
  std::vector<const edi::Segment*> placed_;
  std::vector<const FormatNode*> nodes_;  // the node each collected segment matched
  std::vector<PlacedSegment> placed_segments_;
  PlacementCache placements_;
};

}  // namespace structure
