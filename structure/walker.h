// The structure walker: carries the interchange's segments through the
// structure description tree and collects one named segment group per request.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "edi/segment_reader.h"
#include "edi/segment.h"
#include "structure/errors.h"
#include "structure/placement_cache.h"
#include "structure/node.h"
#include "structure/segment_group.h"
#include "util/error.h"

namespace structure {

// One collected segment and the tree node it matched. Edi points into the
// SegmentGroup of the same GrabResult.
struct EdiSeg {
  const edi::Segment* Edi = nullptr;
  const Node* Seg = nullptr;
};

// The result of one request: the map, the segments in message order, and an
// error (empty on success).
struct GrabResult {
  SegmentGroup group;
  std::vector<EdiSeg> segs;
  util::Error err;
};

// One walker per rendering run; single-threaded; reads the tree only.
class Walker {
 public:
  edi::SegmentReader* Edi;                   // the segment reader (not owned)
  std::optional<edi::Segment> CurVal;  // read but not yet collected; none at the end of input
  const Node* Cur;                 // node of the last collected segment; the root at first

  // Collects the group named s, which must begin at the current segment:
  // ErrMissingSegmentGroup (nothing consumed) when there is no current
  // segment or its tag is not s. Collects every following segment that has a
  // place inside the group's node; a segment tagged stop, or a search passing
  // a node named stop, ends the group before it. The segment that ends the
  // group stays current. Other failures: the four walker errors, a read error.
  GrabResult GrabSegmentGroup(std::string_view s, std::string_view stop);

  const Node* root() const { return root_; }

 private:
  friend Walker NewWalker(edi::SegmentReader& edi, const Node& root);
  Walker(edi::SegmentReader& edi, const Node& root) : Edi(&edi), Cur(&root), root_(&root) {}

  const Node* root_;
  // Buffers reused from one request to the next.
  SegmentGroup::Collector collector_;
  std::vector<const edi::Segment*> placed_;
  std::vector<const Node*> nodes_;  // the node each collected segment matched
  PlacementCache placements_;
};

// A walker positioned at root whose current segment is the reader's next one
// (none when that read fails). edi and root must outlive it.
Walker NewWalker(edi::SegmentReader& edi, const Node& root);

}  // namespace structure
