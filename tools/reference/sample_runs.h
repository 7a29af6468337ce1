// The bundled example (examples/medeur.json, examples/sample.edi) as the
// reference shows it: its Document, read in process, for the example value
// of each field, and runs of the built program on snippets of template.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "structure/format_node.h"
#include "transcarta/document/document.h"
#include "transcarta/options.h"
#include "util/result.h"

namespace reference {

// The -extra-data every example is rendered with.
inline constexpr std::string_view kExampleExtraData = R"({"open":["E1","E2"]})";

// The sample's Document, as the program assembles it for a run with
// kExampleExtraData and no other option.
class SampleDocument {
 public:
  // Reads examples/ under source_dir; the error names the file that failed.
  static util::Result<std::unique_ptr<SampleDocument>> Load(const std::string& source_dir);

  const document::Document& doc() const { return *doc_; }

 private:
  std::string description_json_, interchange_;
  std::unique_ptr<structure::FormatNode> description_;
  transcarta::ExtraValues extra_;
  std::unique_ptr<document::Document> doc_;
};

// What one run of the program gave.
struct ProgramRun {
  std::string out, err;  // standard output and error
  int status = -1;       // the exit status; -1 when it did not exit
};

// Runs program with options, then examples/medeur.json, a file holding
// template and examples/sample.edi (from source_dir), with the
// diagnostics of the sample itself on standard error.
util::Result<ProgramRun> RunOnSample(const std::string& program, const std::string& source_dir,
                                     std::string_view template_text, const std::vector<std::string>& options);

// Reads a whole file.
util::Result<std::string> ReadWholeFile(const std::string& path);

}  // namespace reference
