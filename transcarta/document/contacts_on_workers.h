// The contacts, most of a record, read on worker threads: the interchange
// file is cut where contacts begin and each piece is walked on its own,
// then filed in message order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "edi/byte_source.h"
#include "structure/walker.h"
#include "transcarta/document/document.h"
#include "util/error.h"
#include "util/worker_count.h"

namespace document {

// How many workers may read the contacts, and from what size on. The bytes
// they read come from the input itself (edi::ByteSource::Rereadable).
struct ContactsOnWorkers {
  util::WorkerCount workers;      // worker threads at most, counted only for contacts long enough
  std::uint64_t min_bytes = 0;    // contacts in fewer bytes than this are read in place
  std::uint64_t piece_bytes = 0;  // bytes per piece; 0 to choose by the size and the workers
};

// WalkContacts (contact_walk.h) from the walker's current segment on, into
// doc and its arena, filing each prescription by AddMedication: the same
// Document, error, warnings (and their order) and unexpected failures as
// that walk on one thread. input is the file under the walker's reader
// (walker.reader().source().Rereadable()), read again by the pieces.
//
// Each piece begins where a contact's segment begins. Its walk starts
// where a walk ending at such a segment would stand, and is taken only when
// the walk before it, taken up to there, stood so too; a piece whose start
// cannot be vouched for this way, or whose walk reads past its end, is read
// again in place from there on, by a reader of its own that resumes the
// file at that offset. Reads the contacts in place when the separators, the
// size or the workers do not allow pieces.
//
// Afterwards: when the contacts were walked in place, walker stands where
// the walk of WalkContacts leaves it. Once pieces were taken, walker, its
// reader and their source are left as they stood at the first contact (the
// file's descriptor offset included): what follows was read by other
// readers, and walker is not to be asked for more.
util::Error WalkContactsOnWorkers(structure::Walker& walker, Document& doc, bool fold_medication,
                                  const ContactsOnWorkers& how, const edi::RereadableFile& input);

}  // namespace document
