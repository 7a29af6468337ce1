// Test helper: assembles a Document from a small interchange walked through
// examples/medeur.json (or a description of the test's own), capturing what
// the assembly writes to standard error.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "edi/byte_source.h"
#include "structure/load_structure_description.h"
#include "transcarta/document/document.h"
#include "transcarta/document/interchange.h"
#include "util/read_file_testing.h"
#include "util/stderr_capture_testing.h"

namespace document::testing {

// The bundled structure description, loaded once.
inline const structure::FormatNode& MedeurDescription() {
  static const std::unique_ptr<structure::FormatNode> description =
      structure::LoadStructureDescription(util::testing::ReadTestFile("examples/medeur.json"));
  return *description;
}

struct AssembleOptions {
  bool fold = true;
  const structure::FormatNode* description = nullptr;  // MedeurDescription() when null
};

struct Assembled {
  Document doc;
  util::Error err;
  std::string warnings;  // standard error during the assembly
};

// A UNB, UNH and BGM with neither HIS nor creation date: the common head of
// the tests' interchanges. UNOY: the character set is UTF-8, and the bytes
// are kept as they arrive.
inline constexpr std::string_view kHead =
    "UNB+UNOY:3+1:30+2:30+211201:1230+REF'\n"
    "UNH+1+MEDEUR:1:1:LH'\n"
    "BGM+EUR+REF+9'\n";

// As the rendering run does it, by AssembleInterchange.
inline Assembled AssembleMessage(std::string_view interchange, const AssembleOptions& o = {}) {
  edi::MemorySource source(interchange);
  util::testing::StderrCapture capture;
  Assembled a;
  auto [doc, err] = AssembleInterchange(source, o.description ? *o.description : MedeurDescription(), o.fold);
  a.doc = std::move(doc);
  a.err = err;
  a.warnings = capture.Take();
  return a;
}

}  // namespace document::testing
