/*
 * Answers hover by trying what may stand at the cursor in order: a field or variable the analysis
 * has typed, then, inside an action, a function name or a lone dot. HoverAt gathers Markdown for
 * the first that fits and sets the byte range to that word. The type of dot in the action goes
 * last, unless dot itself was the subject. HoverJson turns the result into the protocol's form.
 */
#include <string>

#include "check/lsp/features.h"
#include "check/lsp/field_documentation.h"
#include "check/lsp/template_names.h"
#include "platform/value.h"
#include "transcarta/page_template.h"

namespace check::lsp {
namespace {

std::string ParamText(const platform::Type* t) { return t == nullptr ? "interface {}" : std::string(t->name); }

// "func YieldDosage(*document.MedicationPrescription) string".
std::string Signature(std::string_view name, const platform::Func& f) {
  std::string s = "func " + std::string(name) + "(";
  for (std::size_t i = 0; i < f.params.size(); ++i) {
    if (i > 0) s += ", ";
    // Only the last parameter gets the dots, as in "(string, ...interface {})".
    if (f.variadic && i + 1 == f.params.size()) s += "...";
    s += ParamText(f.params[i]);
  }
  s += ") ";
  s += f.returns_error ? "(" + ParamText(f.result) + ", error)" : ParamText(f.result);
  return s;
}

void AddCode(std::string_view code, std::string* md) {
  *md += "```\n";
  *md += code;
  *md += "\n```\n";
}

}  // namespace

Json HoverJson(const LineIndex& lines, const HoverText& h) {
  if (h.markdown.empty()) return Json();
  Json hover = Json::Object().Set(
      "contents", Json::Object().Set("kind", Json::String("markdown")).Set("value", Json::String(h.markdown)));
  // An empty range means the text belongs to no word, so none is sent.
  if (h.end > h.begin) hover.Set("range", RangeJson(lines, h.begin, h.end));
  return hover;
}

HoverText HoverAt(std::string_view text, const Analysis& a, std::size_t offset) {
  if (offset > text.size()) return {};
  std::size_t action_begin = 0, action_end = 0;
  bool in_action = ActionAround(text, offset, &action_begin, &action_end);
  std::string md;
  std::size_t begin = offset, end = offset;
  bool dot_shown = false;
  if (const TypedName* n = NameAt(a, offset)) {
    begin = n->begin;
    end = n->end;
    if (n->what == TypedName::What::kVariable) {
      AddCode(n->name + " " + TypesText(n->values), &md);
    } else {
      AddCode("." + n->name + " " + TypesText(n->values), &md);
      std::string docs;
      // One place can have several receiver types, as in a define called with different values.
      // Each that has the member gets its own line; the documentation is collected apart so that
      // it follows all of these lines.
      for (const StaticType& r : n->receivers) {
        if (!r.IsTyped()) continue;
        StaticMember m = DocumentTypes().Find(r.type, n->name);
        if (m.method == nullptr && m.field == nullptr) continue;
        md += std::string(m.method != nullptr ? "method" : "field") + " of `" + std::string(r.type->name) + "`\n";
        std::string doc = DocumentationOf(RecordName(r.type->name), n->name);
        if (!doc.empty()) docs += "\n" + doc + "\n";
      }
      md += docs;
    }
  } else if (in_action) {
    // A function name, or dot itself.
    while (begin > action_begin && IsNameByte(text[begin - 1])) --begin;
    while (end < action_end && IsNameByte(text[end])) ++end;
    // The word grows both ways from the cursor but not past the action, so "Yield|Dosage" gives
    // all of "YieldDosage".
    std::string_view word = text.substr(begin, end - begin);
    const auto& funcs = transcarta::TemplateFunctions();
    auto f = funcs.find(word);
    // After '.' or '$' the word is a field or variable name, even when a function is spelled the
    // same.
    if (f != funcs.end() && (begin == 0 || (text[begin - 1] != '.' && text[begin - 1] != '$'))) {
      AddCode(Signature(f->first, f->second), &md);
    } else if (word.empty() && offset < text.size() && text[offset] == '.' &&
               (offset + 1 >= text.size() || !IsNameByte(text[offset + 1]))) {
      begin = offset;
      end = offset + 1;
      std::vector<StaticType> dots = DotsWithin(a, action_begin, action_end);
      if (!dots.empty()) AddCode(". " + TypesText(dots), &md);
      // Set even when no type is known, so that the dot line below is not tried a second time.
      dot_shown = true;
    } else {
      begin = end = offset;  // nothing of its own: the action's dot only
    }
  }
  if (in_action && !dot_shown) {
    std::vector<StaticType> dots = DotsWithin(a, action_begin, action_end);
    // The blank line before it is needed only when other Markdown comes first.
    if (!dots.empty()) md += (md.empty() ? "" : "\n") + std::string("dot: `") + TypesText(dots) + "`\n";
  }
  if (md.empty()) return {};
  return {std::move(md), begin, end};
}

}  // namespace check::lsp
