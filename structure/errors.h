// The structure walker's four failures, recognised by identity.
#pragma once

#include "util/error.h"

namespace structure {

// A search passed over a mandatory node before finding what it looked for.
inline const util::Error ErrSkippedMandatoryNode = util::Error::Fixed("Skipped mandatory node: inconsistent document");
// No node with the name lies ahead of the position.
inline const util::Error ErrNotFound = util::Error::Fixed("Node not found: inconsistent document");
// The search reached the end of the group (its node, or a stop node).
inline const util::Error ErrGroupEnds = util::Error::Fixed("Segment group ends");
// The current segment does not open the requested group (or there is none).
inline const util::Error ErrMissingSegmentGroup = util::Error::Fixed("Missing segment group");

}  // namespace structure
