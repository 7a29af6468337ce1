// The program's entry point: options, structure description, page writer,
// extra values, one rendering run, and the one catch for unexpected failures.
#include <unistd.h>

#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "structure/load_reference.h"
#include "transcarta/error_block.h"
#include "transcarta/extra_data.h"
#include "transcarta/format_file.h"
#include "transcarta/options.h"
#include "transcarta/os_file.h"
#include "transcarta/page_writer.h"
#include "transcarta/usage_line.h"
#include "util/unexpected.h"

namespace transcarta {
namespace {

void WriteStderr(std::string_view text) { WriteAll(STDERR_FILENO, text, "/dev/stderr"); }

// Runs the program; page receives the page writer once it exists, so that
// the catch in main can flush it.
int Run(int argc, char** argv, std::unique_ptr<PageWriter>* page) {
  std::string program = argc > 0 && argv[0] ? argv[0] : "";
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

  Options options;
  std::string diagnostics;
  FlagSet::Outcome outcome = ParseOptions(program, args, &options, &diagnostics);
  WriteStderr(diagnostics);
  if (outcome == FlagSet::Outcome::kHelp) return 0;
  if (outcome == FlagSet::Outcome::kMalformed) return 2;
  options.leave_document_at_exit = true;  // the process ends after this one run

  if (options.args.size() < 2) {
    WriteStderr(UsageLine(program, std::time(nullptr)));
    return 0;
  }

  // An unreadable description is taken as empty, which fails to decode.
  std::string description;
  ReadFile(options.args[0], &description);
  std::unique_ptr<structure::Node> root = structure::LoadReference(description);

  *page = std::make_unique<PageWriter>(STDOUT_FILENO);
  std::string fname = options.args.size() > 2 ? options.args[2] : "";

  ExtraValues extra;
  if (!options.extra_data.empty()) {
    // The block goes out now; the page still follows it.
    if (util::Error err = DecodeExtraData(options.extra_data, &extra)) DumpError(err);
  }

  if (util::Error err = FormatFile(**page, fname, options.args[1], *root, extra, options.patientname, options)) {
    DumpError(err);
  }
  (*page)->Flush();
  return 0;
}

// The page so far, then the block, then the trace on standard error.
void ReportUnexpected(PageWriter* page, std::string_view text, std::string_view trace) {
  if (page) page->Flush();
  DumpError(text);
  WriteStderr(trace);
}

}  // namespace
}  // namespace transcarta

int main(int argc, char** argv) {
  using transcarta::ReportUnexpected;
  std::unique_ptr<transcarta::PageWriter> page;
  try {
    return transcarta::Run(argc, argv, &page);
  } catch (const util::UnexpectedFailure& failure) {
    ReportUnexpected(page.get(), failure.Text(), failure.StackTrace());
  } catch (const std::exception& e) {
    ReportUnexpected(page.get(), e.what(), "unexpected failure raised without a stack trace\n");
  } catch (...) {
    ReportUnexpected(page.get(), "unknown failure", "unexpected failure raised without a stack trace\n");
  }
  return 0;
}
