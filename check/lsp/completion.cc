#include <algorithm>
#include <string>

#include "check/document_instance.h"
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

constexpr std::string_view kBuiltins[] = {"and", "call", "eq",    "ge",    "gt",      "html", "index",
                                          "js",  "le",   "len",   "lt",    "ne",      "not",  "or",
                                          "print", "printf", "println", "slice", "urlquery"};
constexpr std::string_view kKeywords[] = {"block", "break", "continue", "define", "else", "end",
                                          "if",    "nil",   "range",    "template", "with"};

const TypeModel& Model() {
  static const TypeModel model(DocumentInstance());
  return model;
}

std::string_view ShortName(std::string_view name) {
  while (!name.empty() && name[0] == '*') name.remove_prefix(1);
  std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

// The types a field read at the '.' at byte `dot` is read on: from the
// analysis when the text checked with a field there, else from the text
// with a probe field there (the action closed, open blocks ended).
std::vector<StaticType> Receivers(std::string_view text, const Analysis& a, std::size_t dot) {
  std::vector<StaticType> found = ReceiversAt(a, dot);
  if (!found.empty()) return found;
  std::size_t word_end = dot + 1;
  while (word_end < text.size() && IsNameByte(text[word_end])) ++word_end;
  for (std::string_view close : {std::string_view(), std::string_view("}}")}) {
    std::string probe(text.substr(0, dot + 1));
    probe += kProbe;
    probe += close;
    probe += text.substr(word_end);
    for (int ends = 0; ends < 4; ++ends) {
      if (ends > 0) probe += "{{end}}";
      Analysis pa = Analyze(probe);
      found = ReceiversAt(pa, dot);
      if (!found.empty()) return found;
    }
  }
  return found;
}

Json Item(std::string_view label, int kind, std::string detail) {
  Json item = Json::Object().Set("label", Json::String(std::string(label))).Set("kind", Json::Integer(kind));
  if (!detail.empty()) item.Set("detail", Json::String(std::move(detail)));
  return item;
}

void AddMembers(const StaticType& receiver, Json& items, std::vector<std::string_view>& seen) {
  if (!receiver.IsTyped()) return;
  const TypeModel& model = Model();
  for (std::string_view name : model.MemberNames(receiver.type)) {
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    seen.push_back(name);
    StaticMember m = model.Find(receiver.type, name);
    std::string detail = m.method != nullptr
                             ? "method of " + std::string(ShortName(receiver.type->name))
                             : TypeText(m.type) + " (" + std::string(ShortName(receiver.type->name)) + ")";
    if (m.method != nullptr && m.method->result != nullptr)
      detail = std::string(m.method->result->name) + " (method of " + std::string(ShortName(receiver.type->name)) + ")";
    Json item = Item(name, m.method != nullptr ? kMethod : kField, std::move(detail));
    std::string doc = DocumentationOf(ShortName(receiver.type->name), name);
    if (!doc.empty())
      item.Set("documentation",
               Json::Object().Set("kind", Json::String("markdown")).Set("value", Json::String(std::move(doc))));
    items.Push(std::move(item));
  }
}

}  // namespace

Json CompletionAt(std::string_view text, const Analysis& a, std::size_t offset) {
  Json items = Json::Array();
  offset = std::min(offset, text.size());
  std::size_t action_begin = 0, action_end = 0;
  if (ActionAround(text, offset, &action_begin, &action_end)) {
    std::size_t word = offset;
    while (word > action_begin + 2 && IsNameByte(text[word - 1])) --word;
    if (word > action_begin + 2 && text[word - 1] == '.') {
      std::vector<std::string_view> seen;
      for (const StaticType& r : Receivers(text, a, word - 1)) AddMembers(r, items, seen);
    } else if (word == action_begin + 2 || text[word - 1] != '$') {
      for (const auto& [name, f] : transcarta::TemplateFunctions()) items.Push(Item(name, kFunction, "function"));
      for (std::string_view b : kBuiltins) items.Push(Item(b, kFunction, "builtin"));
      for (std::string_view k : kKeywords) items.Push(Item(k, kKeyword, ""));
    }
  }
  return Json::Object().Set("isIncomplete", Json::Bool(false)).Set("items", std::move(items));
}

}  // namespace check::lsp
