/*
 * Takes the first segment off a byte source, settles the character set from it, and only then
 * walks the rest into a Document. The first error ends the work, so no walker is built over a
 * reader that failed to open.
 */
#include "transcarta/document/interchange.h"

#include <utility>

#include "deconstruct/unb_encoding.h"
#include "structure/walker.h"
#include "transcarta/document/assembly.h"

namespace document {

util::Result<OpenedInterchange> OpenInterchange(edi::ByteSource& source) {
  auto [reader, err] = edi::SegmentReader::Open(source);
  if (err) return {{std::move(reader), ""}, err};
  auto [unb, next_err] = reader.NextSegment();
  if (next_err) return {{std::move(reader), ""}, next_err};
  if (unb.Value(0, 0) != "UNB") return {{std::move(reader), ""}, ErrEdiMissingEncoding};
  std::string encoding = deconstruct::UNBGuessEncoding(unb);
  // ASCII is converted too, which changes nothing: below 0x80, Latin-1 and UTF-8 have the same
  // bytes.
  reader.SetLatin1Conversion(encoding != deconstruct::kEncodingUTF8);
  return {{std::move(reader), std::move(encoding)}, {}};
}

util::Result<Document> AssembleInterchange(edi::ByteSource& source, const structure::FormatNode& description,
                                           bool fold_medication, const ContactsOnWorkers* on_workers) {
  auto [opened, err] = OpenInterchange(source);
  if (err) return {Document(), err};
  // The walk takes the segment after UNB as its current one.
  structure::Walker walker(opened.reader, description);
  return Assemble(walker, opened.encoding, fold_medication, on_workers);
}

}  // namespace document
