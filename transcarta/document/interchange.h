// An interchange from its bytes to the Document: the one way in for the
// program's run, its tests and its benchmarks. The character set is chosen
// here, once, from UNB, and the reader's Latin-1 conversion switched from
// it before the walker exists; the assembly's preamble may switch the
// conversion off again for one sending system (assembly.h).
#pragma once

#include <string>

#include "edi/byte_source.h"
#include "edi/segment_reader.h"
#include "structure/format_node.h"
#include "transcarta/document/contacts_on_workers.h"
#include "transcarta/document/document.h"
#include "util/error.h"
#include "util/result.h"

namespace document {

// The interchange does not begin with a UNB segment.
inline const util::Error ErrEdiMissingEncoding = util::Error::Fixed("EDI_MISSING_ENCODING_ERROR");

// A reader over an interchange with its first segment, UNB, taken off, and
// the character set UNB named ("ASCII", "ISO-8859-1" or "UTF-8",
// deconstruct/unb_encoding.h).
struct OpenedInterchange {
  edi::SegmentReader reader;
  std::string encoding;
};

// Opens a reader over source (which must outlive it) and takes the first
// segment, which must be UNB; chooses the character set from it and
// switches the reader's Latin-1 conversion on for every set but UTF-8. The
// error, with a reader that gives it again: the reader's (util::ErrEOF for a
// short input, or one that ends before the first terminator) or
// ErrEdiMissingEncoding.
util::Result<OpenedInterchange> OpenInterchange(edi::ByteSource& source);

// The Document of the interchange read from source (not closed), walked
// through description: OpenInterchange, then Assemble (assembly.h) with a
// walker over the reader, its current segment the one after UNB. Returns the
// Document as far as it was filled (empty when the interchange could not be
// opened) and the first error: OpenInterchange's or the assembly's. With
// on_workers, the contacts may be read on worker threads, when source can be
// read again (edi::ByteSource::Rereadable). Afterwards source stands
// somewhere past the last segment the walk took in place: at the end of the
// contacts, or where they began when pieces were read on workers; it is not
// to be read on for the segments after them.
util::Result<Document> AssembleInterchange(edi::ByteSource& source, const structure::FormatNode& description,
                                           bool fold_medication, const ContactsOnWorkers* on_workers = nullptr);

}  // namespace document
