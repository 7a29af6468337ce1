#include "htmltemplate/escaper/content.h"

#include <vector>

#include "platform/fmt.h"

namespace htmltemplate {
namespace {

// A nil interface (no value, untyped nil, a nil of an interface type) is
// left out when printing escaper arguments; a nil pointer is printed.
bool IsNilInterface(const platform::Value& v) {
  return v.kind() == platform::Kind::kInvalid || (v.kind() == platform::Kind::kNil && !v.type()->pointer);
}

// A pointer to a record without a text form prints as the record itself.
void AppendDereferenced(const platform::Value& v, std::string* out) {
  size_t start = out->size();
  platform::AppendValue(v, out);
  if (v.type()->pointer && v.kind() == platform::Kind::kRecord && out->size() > start && (*out)[start] == '&') {
    out->erase(start, 1);
  }
}

}  // namespace

ContentType ContentTypeOf(const platform::Type* type) {
  if (!IsTrusted(type)) return ContentType::kPlain;
  if (type == TrustedHTML()) return ContentType::kHTML;
  if (type == TrustedHTMLAttr()) return ContentType::kHTMLAttr;
  if (type == TrustedJS()) return ContentType::kJS;
  if (type == TrustedJSStr()) return ContentType::kJSStr;
  if (type == TrustedCSS()) return ContentType::kCSS;
  if (type == TrustedURL()) return ContentType::kURL;
  if (type == TrustedSrcset()) return ContentType::kSrcset;
  return ContentType::kPlain;
}

void Stringify(std::span<const platform::Value> args, Stringified* out) {
  out->type = ContentType::kPlain;
  out->owned.clear();
  // A string or trusted string is used as it is; other named string types
  // are printed (through their text form, when they have one).
  if (args.size() == 1 && args[0].kind() == platform::Kind::kString &&
      (args[0].type() == &platform::kStringType || IsTrusted(args[0].type()))) {
    out->text = args[0].AsString();
    out->type = ContentTypeOf(args[0].type());
    return;
  }
  size_t kept = 0;
  for (const platform::Value& v : args) kept += IsNilInterface(v) ? 0 : 1;
  if (kept == 1) {
    for (const platform::Value& v : args) {
      if (IsNilInterface(v)) continue;
      // A record (not a pointer) with a text form prints as that text.
      if (v.kind() == platform::Kind::kRecord && !v.type()->pointer && v.type()->text) {
        v.type()->text(v, &out->owned);
      } else {
        AppendDereferenced(v, &out->owned);
      }
    }
  } else if (kept > 1) {
    std::vector<platform::Value> present;
    present.reserve(kept);
    for (const platform::Value& v : args) {
      if (!IsNilInterface(v)) present.push_back(v);
    }
    platform::AppendPrint(present, &out->owned);
  }
  out->text = out->owned;
}

}  // namespace htmltemplate
