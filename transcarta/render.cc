#include "transcarta/render.h"

#include <ctime>
#include <memory>

#include "structure/walker.h"
#include "platform/dyn.h"
#include "transcarta/document/document.h"
#include "transcarta/patient_name_fixes.h"

namespace transcarta {
namespace {

// Today's local date as DD-MM-YYYY.
std::string TodayText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
  return buf;
}

// The Document of the last run that asked to leave it, kept reachable until
// the process ends.
document::NewDocumentResult* left_for_exit = nullptr;

}  // namespace

util::Error RenderAfterInput(const RenderInput& in) {
  // The walker takes the segment after UNB as its current one.
  structure::Walker walker = structure::NewWalker(in.reader, in.root);
  // Built in place on the heap, so that it can outlive the call.
  std::unique_ptr<document::NewDocumentResult> made(
      new document::NewDocumentResult(document::NewDocument(walker, in.encoding, in.options.fold_medication)));
  document::NewDocumentResult* result = made.get();
  if (in.options.leave_document_at_exit) {
    delete left_for_exit;
    left_for_exit = made.release();
  }
  if (result->err) return result->err;
  document::Document& doc = result->doc;

  if (!in.patient_name.empty()) overwritePatientName(doc, in.patient_name);
  ApplyConverterFixes(doc);

  // The extra values, in this order, so that later entries replace earlier ones.
  std::map<std::string, platform::Value>& extra = doc.Extra;
  extra["csrf_token"] = platform::Value::String(in.options.csrf_token);
  extra["date"] = platform::Value::OwnedString(TodayText());
  for (const auto& [key, value] : in.extra) extra[key] = platform::DynValue(value);
  extra["verbose_icpc_description"] =
      platform::Value::String(in.options.verbose_icpc_description ? "true" : "false");

  return in.tmpl.html->Execute(in.page, platform::ValueOf(doc));
}

}  // namespace transcarta
