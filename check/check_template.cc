#include "check/check_template.h"

#include <algorithm>
#include <string>

#include "check/context_break.h"
#include "check/document_instance.h"
#include "check/static_type.h"
#include "check/type_checker.h"
#include "check/unclosed_block.h"
#include "htmltemplate/escaper/escape.h"
#include "htmltemplate/language/error_texts.h"
#include "htmltemplate/template.h"
#include "transcarta/page_template.h"

namespace check {
namespace {

// A fallback of FromEngineError: the finding is given line 0.
constexpr std::size_t kNoPlace = static_cast<std::size_t>(-1);

Finding Placed(std::string_view source, std::size_t offset, std::string message) {
  if (offset != kNoPlace) return FindingAt(source, offset, std::move(message));
  Finding f;
  f.line = 0;
  f.message = std::move(message);
  return f;
}

// The finding of an engine error at the place it names (its column counted
// from 0, the first when it names none). An error that names no line stands
// at `fallback` (line 0 for kNoPlace); one that names another template than
// the page, with its whole text.
Finding FromEngineError(const htmltemplate::TemplateError& err, std::string_view source, std::size_t fallback) {
  const htmltemplate::TemplatePosition& at = err.Position();
  if (at.name != transcarta::kTemplateName) return Placed(source, fallback, std::string(err.Text()));
  if (at.line == 0) return Placed(source, fallback, std::string(err.Description()));
  Finding f;
  f.line = at.line;
  f.col = (at.column < 0 ? 0 : at.column) + 1;
  f.message = std::string(err.Description());
  return f;
}

const TypeModel& DocumentModel() {
  // Built on the first call and kept, so later checks in the same process share one model.
  static const TypeModel model(DocumentInstance());
  return model;
}

}  // namespace

std::vector<Finding> CheckTemplate(std::string_view text, TypeObserver* observer) {
  std::vector<Finding> out;
  htmltemplate::Template t(transcarta::kTemplateName);
  t.Funcs(transcarta::TemplateFunctions());
  if (htmltemplate::TemplateError err = t.Parse(text)) {
    Finding f = FromEngineError(err, text, 0);
    if (f.message == htmltemplate::error_text::kUnexpectedEof) {
      // The engine names the last line; the fault is the block left open.
      OpenBlock open = InnermostUnclosed(text);
      if (open.found) {
        Finding end = FindingAt(text, text.size(), {});
        f = FindingAt(text, open.offset,
                      "unexpected EOF: the {{" + open.keyword + "}} opened here has no {{end}}; the input ends at " +
                          std::to_string(end.line) + ":" + std::to_string(end.col));
      }
    }
    out.push_back(std::move(f));
    return out;
  }
  // Escaping edits the trees: a copy of them, as the first execution has.
  htmltemplate::TemplateSet set;
  for (const auto& [name, tree] : t.Trees().trees()) set.Add(tree->Clone());
  const std::string entry = transcarta::kTemplateName;
  const htmltemplate::Tree* main = set.Find(entry);
  if (main == nullptr || main->root == nullptr) {
    out.push_back(FindingAt(text, 0, htmltemplate::error_text::IncompleteOrEmpty(entry)));
    return out;
  }
  std::vector<Finding> escape;
  if (htmltemplate::TemplateError err = htmltemplate::EscapeTemplates(set, entry)) {
    Finding f = FromEngineError(err, text, kNoPlace);
    if (f.line == 0) {
      // The engine names no place: the one where the context went wrong.
      ContextBreak at = FindContextBreak(set, *main);
      f = FindingAt(text, at.found ? at.offset : text.size(), f.message + (at.found ? "; " + at.what : ""));
    }
    escape.push_back(std::move(f));
  }
  std::vector<Finding> types = CheckTypes(set, transcarta::TemplateFunctions(), entry, DocumentModel(), observer);
  for (Finding& f : types) {
    // A missing template is already the escaper's finding there.
    bool repeated = std::any_of(escape.begin(), escape.end(), [&](const Finding& e) {
      return e.line == f.line && e.col == f.col && f.missing_template;
    });
    if (!repeated) out.push_back(std::move(f));
  }
  out.insert(out.end(), escape.begin(), escape.end());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace check
