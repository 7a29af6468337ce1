// Content types: the kinds of trusted content a value can carry, and the
// turning of an escaper's arguments into one text and its kind.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/value.h"

namespace htmltemplate {

// The trusted content types (Kind::kString): a value of one of them is known
// to be safe as that kind of content, and the escapers write it with less or
// no escaping there (html_escaper.h, js_escaper.h, ...). Functions that make
// trusted content return values of these types.
inline constexpr platform::Type kHTMLType{.kind = platform::Kind::kString, .name = "template.HTML"};
inline constexpr platform::Type kHTMLAttrType{.kind = platform::Kind::kString, .name = "template.HTMLAttr"};
inline constexpr platform::Type kJSType{.kind = platform::Kind::kString, .name = "template.JS"};
inline constexpr platform::Type kJSStrType{.kind = platform::Kind::kString, .name = "template.JSStr"};
inline constexpr platform::Type kCSSType{.kind = platform::Kind::kString, .name = "template.CSS"};
inline constexpr platform::Type kURLType{.kind = platform::Kind::kString, .name = "template.URL"};
inline constexpr platform::Type kSrcsetType{.kind = platform::Kind::kString, .name = "template.Srcset"};

inline const platform::Type* TrustedHTML() { return &kHTMLType; }
inline const platform::Type* TrustedHTMLAttr() { return &kHTMLAttrType; }
inline const platform::Type* TrustedJS() { return &kJSType; }
inline const platform::Type* TrustedJSStr() { return &kJSStrType; }
inline const platform::Type* TrustedCSS() { return &kCSSType; }
inline const platform::Type* TrustedURL() { return &kURLType; }
inline const platform::Type* TrustedSrcset() { return &kSrcsetType; }

// Is `type` one of the trusted content types?
inline bool IsTrusted(const platform::Type* type) {
  return type == &kHTMLType || type == &kHTMLAttrType || type == &kJSType || type == &kJSStrType || type == &kCSSType ||
         type == &kURLType || type == &kSrcsetType;
}

// What a text is known to be safe as. kPlain is untrusted text; kUnsafe marks
// attributes whose values can change the meaning of the document (used only
// by the attribute classification, never carried by a value).
enum class ContentType : uint8_t { kPlain, kCSS, kHTML, kHTMLAttr, kJS, kJSStr, kURL, kSrcset, kUnsafe };

// The content type of values of `type`: one of the trusted kinds for the
// trusted string types (template.HTML, ...), kPlain for every other type.
ContentType ContentTypeOf(const platform::Type* type);

// The text an escaper works on: either a view of a string argument (no copy)
// or an owned text built from the arguments.
struct Stringified {
  std::string_view text;
  ContentType type = ContentType::kPlain;
  std::string owned;  // backs `text` when it was built
};

// Turns an escaper's arguments into one text: one
// string argument is used as it is, with its trusted kind; otherwise the
// arguments are printed as by Sprint, nil values (no value, nil) left out,
// records with a text form printed by it.
void Stringify(std::span<const platform::Value> args, Stringified* out);

}  // namespace htmltemplate
