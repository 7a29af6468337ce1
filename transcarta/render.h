// The rendering run after the input side: the structure walk, the Document,
// the patient-name corrections, the extra values and the template.
#pragma once

#include <string>

#include "edi/segment_reader.h"
#include "structure/node.h"
#include "transcarta/extra_data.h"
#include "transcarta/load_template.h"
#include "transcarta/options.h"
#include "util/error.h"
#include "util/writer.h"

namespace transcarta {

// What the input side hands on. Every member refers to a value that lives
// for the whole call.
struct RenderInput {
  util::Writer& page;             // the page writer
  edi::SegmentReader& reader;            // positioned after the UNB segment
  const std::string& encoding;    // "ASCII", "ISO-8859-1" or "UTF-8"
  const structure::Node& root;    // the structure description
  const Template& tmpl;           // the loaded template
  const ExtraValues& extra;       // decoded -extra-data
  const std::string& patient_name;  // -patientname
  const Options& options;         // -fold-medication, -csrf-token, -verbose-icpc-description
};

// Runs the rest of the rendering into in.page; returns the first error.
util::Error RenderAfterInput(const RenderInput& in);

}  // namespace transcarta
