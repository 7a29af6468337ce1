#include "transcarta/run.h"

#include <cstdio>
#include <ctime>
#include <map>
#include <utility>

#include "platform/dyn.h"
#include "platform/layout.h"
#include "platform/time.h"
#include "platform/warn.h"
#include "structure/load_structure_description.h"
#include "transcarta/document/interchange.h"
#include "transcarta/os_file.h"
#include "util/worker_pool.h"

namespace transcarta {
namespace {

// Today's local date as DD-MM-YYYY.
// Today's date in the local zone as the reference platform reads TZ (a
// rule it does not read leaves the date in UTC).
std::string TodayText() { return platform::FormatTime(platform::Time::Now(), "02-01-2006"); }

// What the program's run made, kept reachable until the process ends:
// taking apart the Document, the page template and the structure tree
// would only cost time at exit. Each run replaces the one before.
struct Kept {
  std::unique_ptr<document::Document> document;
  std::unique_ptr<structure::FormatNode> description;
  PageTemplate page_template;
};
// Holds the results of the latest run; null until the first run reaches its end.
Kept* kept_until_exit = nullptr;

}  // namespace

int Run(const std::vector<std::string>& argv, PageWriter& page, bool* error_status) {
  // 1. The options.
  std::string program = argv.empty() ? "" : argv[0];
  std::vector<std::string> args(argv.begin() + (argv.empty() ? 0 : 1), argv.end());
  Options options;
  std::string diagnostics;
  FlagSet::Outcome outcome = ParseOptions(program, args, &options, &diagnostics);
  if (outcome == FlagSet::Outcome::kOk) outcome = ReadOptionsFile(program, args, &options, &diagnostics);
  platform::WriteStderr(diagnostics);
  if (outcome == FlagSet::Outcome::kHelp) return 0;
  if (outcome == FlagSet::Outcome::kMalformed) return 2;
  if (error_status) *error_status = options.error_status;

  // What the exit status reports: whether an error block was written, and
  // the first failure to write standard output.
  bool error_block = false;
  util::Error write_err;
  auto report = [&](const util::Error& failure) {
    error_block = true;
    util::Error w = DumpError(failure);
    if (!write_err) write_err = w;
  };
  auto finish = [&] {
    // The page's failure comes first: an error block after it fails too.
    if (util::Error page_err = page.Flush()) write_err = page_err;
    if (write_err) ReportWriteFailure(write_err);
    return options.error_status && (error_block || write_err) ? kExitErrorStatus : 0;
  };
  if (options.version) {
    // A failed write stays in the page writer; finish reports it from Flush.
    if (util::Error err = page.Write(VersionLine())) write_err = err;
    return finish();
  }
  if (options.args.size() < 2) {
    platform::WriteStderr(UsageLine(program, std::time(nullptr)));
    return 0;
  }

  // 2. The structure description. An unreadable file is taken as empty,
  // which fails to decode.
  std::unique_ptr<structure::FormatNode> description =
      structure::LoadStructureDescription(ReadFile(options.args[0]).value);

  // 3. The extra values.
  ExtraValues extra;
  if (!options.extra_data.empty()) {
    auto [values, err] = DecodeExtraData(options.extra_data);
    if (err) report(err);
    extra = std::move(values);
  }

  // 4. The page template, then 5. the interchange (closed on every way out).
  auto [page_template, err] = LoadTemplate(options.args[1]);
  InputFile input;
  if (!err) {
    const std::string path = options.args.size() > 2 ? options.args[2] : "";
    if (path.empty()) {
      input.OpenStandardInput();
    } else {
      err = input.Open(path);
    }
  }
  // 6. The page.
  std::unique_ptr<document::Document> document;
  if (!err) {
    const document::ContactsOnWorkers on_workers = ContactsOnWorkersOnThisMachine();
    edi::FdSource source(input.fd(), input.name());
    auto rendered = Render(page, source, {*description, page_template, extra, &on_workers}, options);
    err = rendered.err;
    document = std::move(rendered.value);
  }
  delete kept_until_exit;
  kept_until_exit = new Kept{std::move(document), std::move(description), std::move(page_template)};
  if (err) report(err);
  return finish();
}

util::Result<std::unique_ptr<document::Document>> Render(util::Writer& page, edi::ByteSource& source,
                                                         const RenderInputs& inputs, const Options& options) {
  auto [assembled, err] =
      document::AssembleInterchange(source, inputs.description, options.fold_medication, inputs.contacts_on_workers);
  util::Result<std::unique_ptr<document::Document>> out{std::make_unique<document::Document>(std::move(assembled)),
                                                        err};
  if (out.err) return out;
  document::Document& doc = *out.value;

  if (!options.patientname.empty()) OverwritePatientName(doc, options.patientname);
  ApplyConverterFixes(doc);

  // The extra values, in this order, so that later entries replace earlier ones.
  std::map<std::string, platform::Value>& extra = doc.Extra;
  extra["csrf_token"] = platform::Value::String(options.csrf_token);
  extra["date"] = platform::Value::OwnedString(TodayText());
  for (const auto& [key, value] : inputs.extra) extra[key] = platform::DynValue(value);
  extra["verbose_icpc_description"] = platform::Value::String(options.verbose_icpc_description ? "true" : "false");

  // The template's data is a reference to the Document, as the caller holds it.
  const document::Document* data = &doc;
  out.err = inputs.page_template.html->Execute(page, platform::ValueOf(data));
  return out;
}

document::ContactsOnWorkers ContactsOnWorkersOnThisMachine() {
  document::ContactsOnWorkers how;
  how.workers = util::WorkerCount::PerCore(kMostWorkers);
  how.min_bytes = kLeastContactBytesOnWorkers;
  return how;
}

void ReportUnexpected(PageWriter& page, std::string_view text, std::string_view trace) {
  util::Error write_err = page.Flush();
  util::Error block_err = DumpError(text);
  platform::WriteStderr(trace);
  if (write_err || block_err) ReportWriteFailure(write_err ? write_err : block_err);
}

void OverwritePatientName(document::Document& doc, std::string_view name) {
  const std::string_view first = doc.Patient.StructuredName.Firstname;
  if (first.empty() || first == kNoFirstNameMarker || name.find(first) != std::string_view::npos) {
    doc.Patient.Name = doc.Texts().Add(name);
  } else {
    doc.Patient.Name = doc.Texts().Add(std::string(name).append(" (").append(first).append(")"));
  }
}

void ApplyConverterFixes(document::Document& doc) {
  const std::string_view name = doc.Patient.Name;
  if (size_t at = name.find(kNoFirstNameMarker); at != std::string_view::npos) {
    doc.Patient.Name = doc.Texts().Add(std::string(name).erase(at, kNoFirstNameMarker.size()));
  }
}

}  // namespace transcarta
