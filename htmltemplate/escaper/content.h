// Content types: the kinds of trusted content a value can carry, and the
// turning of an escaper's arguments into one text and its kind.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {
class Value;
struct Type;
}  // namespace platform

namespace htmltemplate {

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

// Turns an escaper's arguments into one text, as the platform does: one
// string argument is used as it is, with its trusted kind; otherwise the
// arguments are printed as by Sprint, nil values (no value, nil) left out,
// records with a text form printed by it.
void Stringify(std::span<const platform::Value> args, Stringified* out);

}  // namespace htmltemplate
