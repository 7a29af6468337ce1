/*
 * Parses the options, then does one of three things: prints the version, serves an editor, or
 * checks the named templates in order. In the checking path each file is read whole, passed to
 * CheckTemplate, and its findings are appended at once, so output follows argument order. An
 * unreadable file is reported and the loop goes on. All results fold into a single exit status
 * that can rise during the run but not fall. Text goes to the caller's strings, except under -lsp,
 * which works directly on the process's own descriptors.
 */
#include "check/cli.h"

#include <unistd.h>

#include "check/check_template.h"
#include "check/lsp/field_documentation.h"
#include "check/lsp/server.h"
#include "platform/json_writer.h"
#include "reference/template_documentation.h"
#include "transcarta/flags.h"
#include "transcarta/os_file.h"
#include "transcarta/version.h"
#include "util/fd_io.h"

namespace check {
namespace {

// The name findings give the template read from standard input.
constexpr std::string_view kStdinName = "<stdin>";

// Standard input is read once; a second "-" has nothing left to check.
const util::Error ErrStdinTwice = util::Error::Fixed("read <stdin>: standard input named more than once");

void AppendFinding(const std::string& file, const Finding& f, bool json, std::string* out) {
  if (json) {
    *out += "{\"file\":";
    platform::AppendJsonString(file, out);
    *out += ",\"line\":" + std::to_string(f.line) + ",\"col\":" + std::to_string(f.col) + ",\"severity\":";
    *out += f.warning ? "\"warning\"" : "\"error\"";
    *out += ",\"message\":";
    platform::AppendJsonString(f.message, out);
    *out += "}\n";
  } else {
    *out += file + ":" + std::to_string(f.line) + ":" + std::to_string(f.col) + ": " + (f.warning ? "warning: " : "") +
            f.message + "\n";
  }
}

// A file that cannot be read: a complaint on standard error, or with -json
// a line of its own among the findings.
void AppendUnreadable(const std::string& program, const std::string& file, std::string_view why, bool json,
                      std::string* out, std::string* err) {
  if (!json) {
    *err += program + ": " + std::string(why) + "\n";
    return;
  }
  *out += "{\"file\":";
  platform::AppendJsonString(file, out);
  *out += ",\"line\":0,\"col\":0,\"severity\":\"fatal\",\"message\":";
  platform::AppendJsonString(why, out);
  *out += "}\n";
}

// Gathers input until the descriptor reports its end. After a failed read the value may still hold
// the earlier bytes, so callers must look at err first.
util::Result<std::string> ReadAll(int fd) {
  util::Result<std::string> r;
  char buf[65536];
  for (;;) {
    auto [n, err] = util::ReadFd(fd, buf, sizeof buf, kStdinName);
    if (err) {
      r.err = err;
      return r;
    }
    // Zero bytes without an error means end of input; a short read just goes round again.
    if (n == 0) return r;
    r.value.append(buf, n);
  }
}

}  // namespace

int RunCheck(const std::string& program, const std::vector<std::string>& args, std::string* out, std::string* err,
             int stdin_fd) {
  transcarta::FlagSet flags(program);
  bool json = false, werror = false;
  flags.Bool("json", &json, false, "Write each finding as a JSON object on a line of its own");
  bool version = false;
  flags.Bool("version", &version, false, "Print the program's name and version, and exit");
  flags.Bool("Werror", &werror, false, "Count warnings as findings for the exit status");
  bool lsp = false;
  flags.Bool("lsp", &lsp, false, "Serve the Language Server Protocol to an editor on standard input and output");
  switch (flags.Parse(args, err)) {
    case transcarta::FlagSet::Outcome::kHelp:
      return kExitClean;
    case transcarta::FlagSet::Outcome::kMalformed:
      return kExitUsage;
    case transcarta::FlagSet::Outcome::kOk:
      break;
  }
  // Comes before the test for missing files, so -version alone is not a usage error.
  if (version) {
    *out += "transcarta-check " + std::string(transcarta::Version()) + "\n";
    return kExitClean;
  }
  if (lsp) {
    // Hover shows what the template reference says of a field or method.
    lsp::SetFieldDocumentation([](std::string_view record_type, std::string_view member) {
      std::string_view doc = reference::FieldDocumentation(record_type, member);
      // A field's text wins; the method lookup runs only when the field has none.
      if (doc.empty()) doc = reference::MethodDocumentation(record_type, member);
      return std::string(doc);
    });
    return lsp::Serve(STDIN_FILENO, STDOUT_FILENO);
  }
  if (flags.Args().empty()) {
    *err += "usage: " + program + " [-json] [-Werror] TEMPLATE...   (- reads standard input)\n       " + program +
            " -lsp\n";
    return kExitUsage;
  }
  int status = kExitClean;
  bool stdin_read = false;
  for (const std::string& file : flags.Args()) {
    const bool from_stdin = file == "-";
    const std::string name = from_stdin ? std::string(kStdinName) : file;
    util::Result<std::string> read;
    // Without this test a second "-" on a drained pipe would be checked as an empty template.
    if (from_stdin && stdin_read) {
      read.err = ErrStdinTwice;
    } else {
      read = from_stdin ? ReadAll(stdin_fd) : transcarta::ReadFile(file);
      // Set even when the read failed, so a later "-" is refused rather than retried.
      stdin_read = stdin_read || from_stdin;
    }
    if (read.err) {
      AppendUnreadable(program, name, read.err.Text(), json, out, err);
      // Overrides kExitFindings from an earlier file.
      status = kExitUsage;
      continue;
    }
    std::vector<Finding> findings = CheckTemplate(read.value);
    bool counts = false;
    for (const Finding& f : findings) {
      AppendFinding(name, f, json, out);
      // Two warnings alone leave this false; one error, or -Werror, makes it true.
      counts = counts || !f.warning || werror;
    }
    // The guard keeps an earlier kExitUsage: an unreadable file followed by one with errors still
    // gives 2, not 1.
    if (counts && status == kExitClean) status = kExitFindings;
  }
  return status;
}

}  // namespace check
