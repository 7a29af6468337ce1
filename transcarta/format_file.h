// One rendering run: the template, the interchange, its first segment and
// the character set, then the rest of the run (RenderAfterInput).
#pragma once

#include <string>

#include "structure/node.h"
#include "transcarta/extra_data.h"
#include "transcarta/options.h"
#include "util/error.h"
#include "util/writer.h"

namespace transcarta {

// The interchange does not begin with a UNB segment.
inline const util::Error EdiMissingEncodingError = util::Error::Fixed("EDI_MISSING_ENCODING_ERROR");

// Renders the interchange at fname (standard input when empty) with the
// template at template_path into bw. The template is loaded before the input
// is opened; the input file is closed on every way out. Returns the first
// error: the template's, the open's ("open <path>: <reason>"), the reader's
// (util::ErrEOF for a short input), EdiMissingEncodingError, or the rest of
// the run's.
util::Error FormatFile(util::Writer& bw, const std::string& fname, const std::string& template_path,
                       const structure::Node& node, const ExtraValues& extra_data, const std::string& patient_name,
                       const Options& options);

}  // namespace transcarta
