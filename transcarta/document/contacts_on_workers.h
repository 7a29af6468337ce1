// The contacts, most of a record, read on worker threads: the interchange
// file is cut where contacts begin and each piece is walked on its own,
// then filed in message order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "structure/walker.h"
#include "transcarta/document/document.h"
#include "util/error.h"

namespace document {

// What lets the contacts be read on workers: the interchange as a file that
// can be read again at any offset, and how many workers may do it.
struct ContactsOnWorkers {
  int fd = -1;                  // the interchange, open for reading; taken not to change meanwhile
  std::uint64_t origin = 0;     // the file offset of the walker's reader's first byte
  std::uint64_t size = 0;       // the file's size
  std::string name;             // the file's name, for read errors
  std::size_t workers = 0;      // worker threads at most
  std::uint64_t min_bytes = 0;  // contacts in fewer bytes than this are read in place
  std::uint64_t piece_bytes = 0;  // bytes per piece; 0 to choose by the size and the workers
};

// WalkContacts (contact_walk.h) from the walker's current segment on, into
// doc and its arena, filing each prescription by AddMedication: the same
// Document, error, warnings (and their order) and unexpected failures as
// that walk on one thread.
//
// Each piece begins where a contact's segment begins. Its walk starts
// where a walk ending at such a segment would stand, and is taken only when
// the walk before it, taken up to there, stood so too; a piece whose start
// cannot be vouched for this way, or whose walk reads past its end, is read
// again in place from there on. Reads the contacts in place when the
// separators, the size or the workers do not allow pieces.
util::Error WalkContactsOnWorkers(structure::Walker& walker, Document& doc, bool fold_medication,
                                  const ContactsOnWorkers& how);

}  // namespace document
