#include "htmltemplate/escaper/escaper.h"

#include <string>
#include <utility>
#include <vector>

#include "htmltemplate/escaper/content.h"
#include "htmltemplate/escaper/css_escaper.h"
#include "htmltemplate/escaper/html_escaper.h"
#include "htmltemplate/escaper/js_escaper.h"
#include "htmltemplate/escaper/srcset.h"
#include "htmltemplate/escaper/url_escaper.h"
#include "htmltemplate/language/builtins.h"
#include "platform/fmt.h"

namespace htmltemplate {
namespace {

using platform::Value;

// An escaper over the stringified arguments.
template <void (*Escape)(std::string_view, ContentType, std::string*)>
void AppendEscaped(std::span<const Value> args, std::string* out) {
  // One plain string, by far the most common argument, is escaped as it is.
  if (args.size() == 1 && args[0].type() == &platform::kStringType) {
    Escape(args[0].AsString(), ContentType::kPlain, out);
    return;
  }
  Stringified s;
  Stringify(args, &s);
  Escape(s.text, s.type, out);
}

void AppendNothing(std::span<const Value>, std::string*) {}

void AppendJSVal(std::span<const Value> args, std::string* out) { AppendJSValueOf(args, out); }

// {{html a b}}: the arguments printed as one text, nil ones included.
void AppendEvalArgs(std::span<const Value> args, std::string* out) {
  if (args.size() == 1 && args[0].kind() == platform::Kind::kString && args[0].type() == &platform::kStringType) {
    out->append(args[0].AsString());
    return;
  }
  std::vector<Value> vs(args.begin(), args.end());
  for (Value& v : vs) v = v.IsValid() ? IndirectToTextForm(v) : Value::Nil();
  platform::AppendPrint(vs, out);
}

// What an escaper's Func::data points to.
struct EscaperInfo {
  EscaperId id;
  EscaperAppendFn append;
};

constexpr EscaperInfo kInfos[] = {
    {EscaperId::kAttrEscaper, &AppendEscaped<EscapeAttr>},
    {EscaperId::kCommentEscaper, &AppendNothing},
    {EscaperId::kCSSEscaper, &AppendEscaped<EscapeCSS>},
    {EscaperId::kCSSValueFilter, &AppendEscaped<FilterCSSValue>},
    {EscaperId::kHTMLNameFilter, &AppendEscaped<FilterHTMLName>},
    {EscaperId::kHTMLEscaper, &AppendEscaped<EscapeHTML>},
    {EscaperId::kJSRegexpEscaper, &AppendEscaped<EscapeJSRegexp>},
    {EscaperId::kJSStrEscaper, &AppendEscaped<EscapeJSStr>},
    {EscaperId::kJSValEscaper, &AppendJSVal},
    {EscaperId::kNospaceEscaper, &AppendEscaped<EscapeHTMLNospace>},
    {EscaperId::kRCDATAEscaper, &AppendEscaped<EscapeRCDATA>},
    {EscaperId::kSrcsetEscaper, &AppendEscaped<FilterAndEscapeSrcset>},
    {EscaperId::kURLEscaper, &AppendEscaped<EscapeURL>},
    {EscaperId::kURLFilter, &AppendEscaped<FilterURL>},
    {EscaperId::kURLNormalizer, &AppendEscaped<NormalizeURL>},
    {EscaperId::kEvalArgs, &AppendEvalArgs},
};
constexpr size_t kCount = sizeof(kInfos) / sizeof(kInfos[0]);

constexpr std::string_view kNames[kCount] = {
    "_html_template_attrescaper",     "_html_template_commentescaper",
    "_html_template_cssescaper",      "_html_template_cssvaluefilter",
    "_html_template_htmlnamefilter",  "_html_template_htmlescaper",
    "_html_template_jsregexpescaper", "_html_template_jsstrescaper",
    "_html_template_jsvalescaper",    "_html_template_nospaceescaper",
    "_html_template_rcdataescaper",   "_html_template_srcsetescaper",
    "_html_template_urlescaper",      "_html_template_urlfilter",
    "_html_template_urlnormalizer",   "_eval_args_",
};

constexpr bool InOrder() {
  for (size_t i = 0; i < kCount; ++i) {
    if (static_cast<size_t>(kInfos[i].id) != i) return false;
  }
  return true;
}
static_assert(InOrder(), "kInfos must be indexed by EscaperId");

// One variadic interface{} parameter.
constexpr const platform::Type* kAnyParams[] = {nullptr};

// The failure of calling the text form (String) of a nil pointer's record:
// the JS value escaper calls it directly, not through printing, and the
// record's method wants a record. Empty when the value is no such pointer.
util::Error NilTextFormError(std::span<const Value> args) {
  if (args.size() != 1) return {};
  const Value& v = args[0];
  const platform::Type* t = v.type();
  if (!v.IsNil() || !t->pointer || t->kind != platform::Kind::kRecord) return {};
  std::string_view name = "String";
  if (t->text == nullptr && !v.FindMethod(name, nullptr)) return {};
  return NilReceiverError(t, name);
}

// Results at least this large are moved out of the scratch text, not copied.
constexpr std::size_t kHandOverBytes = 64 * 1024;

platform::CallResult CallEscaper(const platform::Func& self, std::span<const Value> args) {
  auto* info = static_cast<const EscaperInfo*>(self.data);
  if (info->id == EscaperId::kJSValEscaper) {
    if (util::Error err = NilTextFormError(args)) return {Value(), err};
    // Trusted JS is written as it is: its text, as a string, shared.
    if (args.size() == 1 && args[0].type() == TrustedJS()) return {Value::Retyped(&platform::kStringType, args[0]), {}};
  }
  // Escapers run one at a time and never call back into templates.
  static thread_local std::string scratch;
  scratch.clear();
  info->append(args, &scratch);
  // Text that needed no escaping is passed on as it is, without a copy.
  if (args.size() == 1 && args[0].type() == &platform::kStringType && args[0].AsString() == scratch) {
    return {args[0], util::Error()};
  }
  // A large result (a whole record list as JSON) is handed over rather than
  // copied; the scratch text then starts afresh.
  if (scratch.size() >= kHandOverBytes)
    return {Value::OwnedString(std::exchange(scratch, std::string())), util::Error()};
  return {Value::OwnedString(scratch), util::Error()};
}

struct Funcs {
  platform::Func f[kCount];
  Funcs() {
    for (size_t i = 0; i < kCount; ++i) {
      f[i] = platform::Func{.name = kNames[i],
                            .params = kAnyParams,
                            .variadic = true,
                            .result = &platform::kStringType,
                            .returns_error = false,
                            .call = &CallEscaper,
                            .data = &kInfos[i]};
    }
  }
};

const Funcs& AllFuncs() {
  static const Funcs funcs;
  return funcs;
}

}  // namespace

std::string_view EscaperName(EscaperId id) { return kNames[static_cast<size_t>(id)]; }

const platform::Func* EscaperFunc(EscaperId id) { return &AllFuncs().f[static_cast<size_t>(id)]; }

EscaperAppendFn EscaperAppender(EscaperId id) { return kInfos[static_cast<size_t>(id)].append; }

}  // namespace htmltemplate
