#include <algorithm>
#include <chrono>
#include <string>

#include "check/lsp/features.h"
#include "check/lsp/field_documentation.h"
#include "check/lsp/template_names.h"
#include "transcarta/page_template.h"

namespace check::lsp {
namespace {

// The protocol's CompletionItemKind.
constexpr int kMethod = 2;
constexpr int kFunction = 3;
constexpr int kField = 5;
constexpr int kKeyword = 14;

// A field name no Document type has, read where the author is typing so
// that the type check tells what it is read on.
constexpr std::string_view kProbe = "ZzCompletionProbe";

constexpr std::chrono::milliseconds kProbeTime{200};

constexpr std::string_view kBuiltins[] = {"and",   "call",   "eq",      "ge",    "gt",      "html", "index",
                                          "js",    "le",     "len",     "lt",    "ne",      "not",  "or",
                                          "print", "printf", "println", "slice", "urlquery"};
constexpr std::string_view kKeywords[] = {"block", "break", "continue", "define",   "else", "end",
                                          "if",    "nil",   "range",    "template", "with"};

// The text with a probe field read after the '.' at byte `dot` (in place
// of the name there), the action closed by `close`; with `cut`, what
// follows is left out and `ends` blocks are ended.
std::string Probe(std::string_view text, std::size_t dot, std::string_view close, bool cut, int ends) {
  std::size_t word_end = dot + 1;
  while (word_end < text.size() && IsNameByte(text[word_end])) ++word_end;
  std::string probe(text.substr(0, dot + 1));
  probe += kProbe;
  probe += close;
  if (!cut) probe += text.substr(word_end);
  for (int i = 0; i < ends; ++i) probe += "{{end}}";
  return probe;
}

// The types a field read at the '.' at byte `dot` is read on: from the
// analysis when the text checked with a field there; else from the text
// with a probe field there, first with the rest of the text as it is, then
// with the rest left out and the open blocks ended; else from the earlier
// text.
std::vector<StaticType> Receivers(std::string_view text, const Analysis& a, std::size_t dot, const Earlier* earlier) {
  std::vector<StaticType> found = ReceiversAt(a, dot);
  if (!found.empty()) return found;
  // The probes stop once they have taken longer than an editor waits for a
  // list.
  const auto deadline = std::chrono::steady_clock::now() + kProbeTime;
  auto try_probe = [&](std::string_view close, bool cut, int ends) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    found = ReceiversAt(Analyze(Probe(text, dot, close, cut, ends)), dot);
    return !found.empty();
  };
  if (try_probe("", false, 0) || try_probe("}}", false, 0)) return found;
  // Blocks opened before the cursor and still open there.
  constexpr int kMostEnds = 8;
  for (int ends = 0; ends <= kMostEnds; ++ends)
    if (try_probe("}}", true, ends)) return found;
  // The text is broken elsewhere too: the types when the '.' last checked.
  std::size_t before = 0;
  if (earlier != nullptr && earlier->map->ToBefore(dot, &before) && before < earlier->text.size() &&
      earlier->text[before] == '.')
    found = ReceiversAt(*earlier->analysis, before);
  return found;
}

Json Item(std::string_view label, int kind, std::string detail) {
  Json item = Json::Object().Set("label", Json::String(std::string(label))).Set("kind", Json::Integer(kind));
  if (!detail.empty()) item.Set("detail", Json::String(std::move(detail)));
  return item;
}

void AddMembers(const StaticType& receiver, Json& items, std::vector<std::string_view>& seen) {
  if (!receiver.IsTyped()) return;
  const TypeModel& model = DocumentTypes();
  for (std::string_view name : model.MemberNames(receiver.type)) {
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    seen.push_back(name);
    StaticMember m = model.Find(receiver.type, name);
    const std::string record(RecordName(receiver.type->name));
    std::string detail;
    if (m.method != nullptr) {
      detail = (m.method->result != nullptr ? std::string(m.method->result->name) : "interface {}") + " (method of " +
               record + ")";
    } else {
      detail = TypeText(m.type) + " (" + record + ")";
    }
    Json item = Item(name, m.method != nullptr ? kMethod : kField, std::move(detail));
    std::string doc = DocumentationOf(record, name);
    if (!doc.empty())
      item.Set("documentation",
               Json::Object().Set("kind", Json::String("markdown")).Set("value", Json::String(std::move(doc))));
    items.Push(std::move(item));
  }
}

}  // namespace

Json CompletionAt(std::string_view text, const Analysis& a, std::size_t offset, const Earlier* earlier) {
  Json items = Json::Array();
  offset = std::min(offset, text.size());
  std::size_t action_begin = 0, action_end = 0;
  if (ActionAround(text, offset, &action_begin, &action_end)) {
    std::size_t word = offset;
    while (word > action_begin + 2 && IsNameByte(text[word - 1])) --word;
    if (word > action_begin + 2 && text[word - 1] == '.') {
      std::vector<std::string_view> seen;
      for (const StaticType& r : Receivers(text, a, word - 1, earlier)) AddMembers(r, items, seen);
    } else if (word == action_begin + 2 || text[word - 1] != '$') {
      for (const auto& [name, f] : transcarta::TemplateFunctions()) items.Push(Item(name, kFunction, "function"));
      for (std::string_view b : kBuiltins) items.Push(Item(b, kFunction, "builtin"));
      for (std::string_view k : kKeywords) items.Push(Item(k, kKeyword, ""));
    }
  }
  return Json::Object().Set("isIncomplete", Json::Bool(false)).Set("items", std::move(items));
}

}  // namespace check::lsp
