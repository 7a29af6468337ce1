/*
 * Takes the first segment from the reader, guesses the character set from it and passes the same
 * reader on to RenderAfterInput, which continues behind that segment.
 */
#include "transcarta/format_source.h"

#include "deconstruct/unb_encoding.h"
#include "edi/segment_reader.h"
#include "transcarta/format_file.h"
#include "transcarta/render.h"

namespace transcarta {

util::Error FormatSource(util::Writer& bw, edi::ByteSource& source, const Template& tmpl,
                         const structure::Node& node, const ExtraValues& extra_data, const std::string& patient_name,
                         const Options& options) {
  auto [reader, err] = edi::SegmentReader::Open(source);
  if (err) return err;
  auto [unb, next_err] = reader.NextSegment();
  if (next_err) return next_err;
  if (unb.Value(0, 0) != "UNB") return EdiMissingEncodingError;
  std::string encoding = deconstruct::UNBGuessEncoding(unb);
  // Turns conversion on for every guess but UTF-8; this has to happen before RenderAfterInput
  // reads on.
  reader.SetEncode(encoding != deconstruct::kEncodingUTF8);

  return RenderAfterInput({bw, reader, encoding, node, tmpl, extra_data, patient_name, options});
}

}  // namespace transcarta
