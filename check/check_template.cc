#include "check/check_template.h"

#include <algorithm>
#include <string>

#include "check/context_break.h"
#include "check/document_instance.h"
#include "check/static_type.h"
#include "check/type_checker.h"
#include "check/unclosed_block.h"
#include "htmltemplate/escaper/escape.h"
#include "htmltemplate/template.h"
#include "transcarta/page_template.h"

namespace check {
namespace {

// Reads a decimal number at the front of s.
bool TakeNumber(std::string_view& s, std::size_t* n) {
  std::size_t i = 0, v = 0;
  while (i < s.size() && i < 9 && s[i] >= '0' && s[i] <= '9') v = v * 10 + static_cast<std::size_t>(s[i++] - '0');
  if (i == 0) return false;
  s.remove_prefix(i);
  *n = v;
  return true;
}

// A fallback of FromEngineError: the finding is given line 0.
constexpr std::size_t kNoPlace = static_cast<std::size_t>(-1);

Finding Placed(std::string_view source, std::size_t offset, std::string message) {
  if (offset != kNoPlace) return FindingAt(source, offset, std::move(message));
  Finding f;
  f.line = 0;
  f.message = std::move(message);
  return f;
}

// The finding of an engine error "<prefix><name>:LINE[:COL]: message" (COL
// counted from 0); an error without a place stands at `fallback` (line 0
// for kNoPlace).
Finding FromEngineError(std::string_view text, std::string_view prefix, std::string_view source,
                        std::size_t fallback) {
  std::string_view s = text;
  const std::string_view name = transcarta::kTemplateName;
  if (s.substr(0, prefix.size()) == prefix && s.substr(prefix.size(), name.size()) == name) {
    s.remove_prefix(prefix.size() + name.size());
    std::size_t line = 0, col = 0;
    std::string_view rest = s;
    if (!rest.empty() && rest[0] == ':') {
      rest.remove_prefix(1);
      if (TakeNumber(rest, &line)) {
        bool has_col = rest.size() > 1 && rest[0] == ':' && rest[1] >= '0' && rest[1] <= '9';
        if (has_col) {
          rest.remove_prefix(1);
          TakeNumber(rest, &col);
        }
        if (rest.substr(0, 2) == ": ") {
          Finding f;
          f.line = static_cast<int>(line);
          f.col = static_cast<int>(col) + 1;
          f.message = std::string(rest.substr(2));
          return f;
        }
      }
    }
    if (s.substr(0, 2) == ": ") return Placed(source, fallback, std::string(s.substr(2)));
  }
  return Placed(source, fallback, std::string(text));
}

const TypeModel& DocumentModel() {
  static const TypeModel model(DocumentInstance());
  return model;
}

}  // namespace

std::vector<Finding> CheckTemplate(std::string_view text, TypeObserver* observer) {
  std::vector<Finding> out;
  htmltemplate::Template t(transcarta::kTemplateName);
  t.Funcs(transcarta::TemplateFunctions());
  if (util::Error err = t.Parse(text)) {
    Finding f = FromEngineError(err.Text(), "template: ", text, 0);
    if (f.message == "unexpected EOF") {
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
    out.push_back(FindingAt(text, 0, "html/template: \"" + entry + "\" is an incomplete or empty template"));
    return out;
  }
  std::vector<Finding> escape;
  if (util::Error err = htmltemplate::EscapeTemplates(set, entry)) {
    Finding f = FromEngineError(err.Text(), "html/template:", text, kNoPlace);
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
      return e.line == f.line && e.col == f.col && f.message.find("\" not defined") != std::string::npos;
    });
    if (!repeated) out.push_back(std::move(f));
  }
  out.insert(out.end(), escape.begin(), escape.end());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace check
