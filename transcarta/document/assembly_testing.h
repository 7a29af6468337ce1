// Test helper: assembles a Document from a small interchange walked through
// examples/medeur.json (or a description of the test's own), capturing what
// the assembly writes to standard error.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "edi/byte_source.h"
#include "edi/segment_reader.h"
#include "structure/load_reference.h"
#include "structure/walker.h"
#include "transcarta/document/assembly.h"
#include "transcarta/document/document.h"
#include "util/read_file_testing.h"
#include "util/stderr_capture_testing.h"

namespace document::testing {

// The bundled structure description, loaded once.
inline const structure::FormatNode& Medeur() {
  static const std::unique_ptr<structure::FormatNode> root = structure::LoadReference(util::testing::ReadTestFile("examples/medeur.json"));
  return *root;
}

struct AssembleOptions {
  bool fold = true;
  std::string encoding = "UTF-8";
  bool convert = false;  // the reader's Latin-1 conversion, as set from UNB
  const structure::FormatNode* description = nullptr;  // Medeur() when null
};

struct Assembled {
  Document doc;
  util::Error err;
  std::string warnings;  // standard error during the assembly
};

// A UNB, UNH and BGM with neither HIS nor creation date: the common head of
// the tests' interchanges.
inline constexpr std::string_view kHead =
    "UNB+UNOC:3+1:30+2:30+211201:1230+REF'\n"
    "UNH+1+MEDEUR:1:1:LH'\n"
    "BGM+EUR+REF+9'\n";

// As the rendering run does it: the UNB segment is taken off the reader, the
// conversion set, then the walker made and the Document assembled.
inline Assembled AssembleMessage(std::string_view interchange, const AssembleOptions& o = {}) {
  edi::MemorySource source(interchange);
  auto [reader, err] = edi::SegmentReader::Open(source);
  Assembled a;
  if (err) {
    a.err = err;
    return a;
  }
  if (util::Error unb_err = reader.NextSegment().err) {  // UNB, taken by the run
    a.err = unb_err;
    return a;
  }
  reader.SetEncode(o.convert);
  util::testing::StderrCapture capture;
  structure::Walker walker(reader, o.description ? *o.description : Medeur());
  auto [doc, assembly_err] = Assemble(walker, o.encoding, o.fold);
  a.doc = std::move(doc);
  a.err = assembly_err;
  a.warnings = capture.Take();
  return a;
}

}  // namespace document::testing
