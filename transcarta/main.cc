// The program's entry point: the command line goes to Run (run.h), which
// reads the three inputs and the interchange and writes the page; this is
// the one catch for unexpected failures, reported after the page so far.
// Standard error is buffered for the whole run and passed on before each
// write to standard output and at exit, which keeps the order of the two
// streams when both go to one file.
#include <unistd.h>

#include <csignal>

#include <exception>
#include <string>
#include <vector>

#include "platform/warn.h"
#include "transcarta/page_writer.h"
#include "transcarta/run.h"
#include "util/large_stack.h"
#include "util/unexpected.h"

int main(int argc, char** argv) {
  platform::SetStderrBuffered(true);
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  // A file-size limit fails the write that passes it (and so is named on
  // standard error) instead of killing the process.
  std::signal(SIGXFSZ, SIG_IGN);
  transcarta::PageWriter page(STDOUT_FILENO);
  int status = 0;
  bool error_status = false;  // -error-status, once the options are read
  try {
    // Deep templates and deeply nested extra data recurse: the run gets a
    // stack of its own, whatever stack the process was started with.
    util::RunOnLargeStack([&] { status = transcarta::Run(args, page, &error_status); },
                          util::LargeStackAfter::kLeftToExit);
  } catch (const util::UnexpectedFailure& failure) {
    transcarta::ReportUnexpected(page, failure.Text(), failure.StackTrace());
    status = error_status ? transcarta::kExitErrorStatus : 0;
  } catch (const std::exception& e) {
    transcarta::ReportUnexpected(page, e.what(), "unexpected failure raised without a stack trace\n");
    status = error_status ? transcarta::kExitErrorStatus : 0;
  } catch (...) {
    transcarta::ReportUnexpected(page, "unknown failure", "unexpected failure raised without a stack trace\n");
    status = error_status ? transcarta::kExitErrorStatus : 0;
  }
  platform::FlushStderr();
  return status;
}
