// The rendering run on an already loaded template and an opened byte source:
// the first segment, the character set, then the rest of the run. Shared by
// FormatFile and by callers that hold the interchange in memory.
#pragma once

#include <string>

#include "edi/byte_source.h"
#include "structure/node.h"
#include "transcarta/extra_data.h"
#include "transcarta/load_template.h"
#include "transcarta/options.h"
#include "util/error.h"
#include "util/writer.h"

namespace transcarta {

// Renders the interchange read from source with tmpl into bw. Reads the
// first segment, which must be UNB, chooses the character set from it and
// switches the reader's Latin-1 conversion, then runs RenderAfterInput.
// Returns the first error: the reader's (util::ErrEOF for a short input),
// EdiMissingEncodingError, or the rest of the run's. The source is not
// closed.
util::Error FormatSource(util::Writer& bw, edi::ByteSource& source, const Template& tmpl,
                         const structure::Node& node, const ExtraValues& extra_data, const std::string& patient_name,
                         const Options& options);

}  // namespace transcarta
