// The structure walker: carries the interchange's segments through the
// structure description tree and collects one named segment group per request.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "edi/parser.h"
#include "edi/segment.h"
#include "parser/errors.h"
#include "parser/placement_cache.h"
#include "parser/segment.h"
#include "parser/segment_group.h"
#include "util/error.h"

namespace parser {

// One collected segment and the tree node it matched. Edi points into the
// SegmentGroup of the same GrabResult.
struct EdiSeg {
  const edi::Segment* Edi = nullptr;
  const Segment* Seg = nullptr;
};

// The result of one request: the map, the segments in message order, and an
// error (empty on success).
struct GrabResult {
  SegmentGroup group;
  std::vector<EdiSeg> segs;
  util::Error err;
};

// One walker per rendering run; single-threaded; reads the tree only.
class Parser {
 public:
  edi::Parser* Edi;                   // the segment reader (not owned)
  std::optional<edi::Segment> CurVal;  // read but not yet collected; none at the end of input
  const Segment* Cur;                 // node of the last collected segment; the root at first

  // Collects the group named s, which must begin at the current segment:
  // ErrMissingSegmentGroup (nothing consumed) when there is no current
  // segment or its tag is not s. Collects every following segment that has a
  // place inside the group's node; a segment tagged stop, or a search passing
  // a node named stop, ends the group before it. The segment that ends the
  // group stays current. Other failures: the four walker errors, a read error.
  GrabResult GrabSegmentGroup(std::string_view s, std::string_view stop);

  const Segment* root() const { return root_; }

 private:
  friend Parser NewParser(edi::Parser& edi, const Segment& root);
  Parser(edi::Parser& edi, const Segment& root) : Edi(&edi), Cur(&root), root_(&root) {}

  const Segment* root_;
  // Buffers reused from one request to the next.
  SegmentGroup::Collector collector_;
  std::vector<const edi::Segment*> placed_;
  std::vector<const Segment*> nodes_;  // the node each collected segment matched
  PlacementCache placements_;
};

// A walker positioned at root whose current segment is the reader's next one
// (none when that read fails). edi and root must outlive it.
Parser NewParser(edi::Parser& edi, const Segment& root);

}  // namespace parser
