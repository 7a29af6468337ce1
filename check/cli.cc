#include "check/cli.h"

#include <unistd.h>

#include "check/check_template.h"
#include "check/lsp/server.h"
#include "platform/json_writer.h"
#include "transcarta/flags.h"
#include "transcarta/os_file.h"

namespace check {
namespace {

void AppendFinding(const std::string& file, const Finding& f, bool json, std::string* out) {
  if (json) {
    *out += "{\"file\":";
    platform::AppendJsonString(*out, file);
    *out += ",\"line\":" + std::to_string(f.line) + ",\"col\":" + std::to_string(f.col) + ",\"message\":";
    platform::AppendJsonString(*out, f.message);
    *out += "}\n";
  } else {
    *out += file + ":" + std::to_string(f.line) + ":" + std::to_string(f.col) + ": " + f.message + "\n";
  }
}

}  // namespace

int RunCheck(const std::string& program, const std::vector<std::string>& args, std::string* out, std::string* err) {
  transcarta::FlagSet flags(program);
  bool json = false;
  flags.Bool("json", &json, false, "Write each finding as a JSON object on a line of its own");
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
  if (lsp) return lsp::Serve(STDIN_FILENO, STDOUT_FILENO);
  if (flags.Args().empty()) {
    *err += "usage: " + program + " [-json] TEMPLATE...\n       " + program + " -lsp\n";
    return kExitUsage;
  }
  int status = kExitClean;
  for (const std::string& file : flags.Args()) {
    auto [text, read_err] = transcarta::ReadFile(file);
    if (read_err) {
      *err += program + ": " + std::string(read_err.Text()) + "\n";
      status = kExitUsage;
      continue;
    }
    std::vector<Finding> findings = CheckTemplate(text);
    for (const Finding& f : findings) AppendFinding(file, f, json, out);
    if (!findings.empty() && status == kExitClean) status = kExitFindings;
  }
  return status;
}

}  // namespace check
