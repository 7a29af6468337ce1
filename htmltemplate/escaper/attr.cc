/*
 * Classifies attribute names and script types from their spelling alone. AttrTypeOf strips a
 * prefix, has FindKnown look for an exact match in kAttrTypes, and falls back to guesses from
 * parts of the name only when there is none. FindKnown reaches the table through kLetterRanges, an
 * index computed from it while compiling, and the static_asserts hold the table to what that index
 * needs. IsJSType works apart from these: it normalises a MIME type and compares it with its own
 * list.
 */
#include "htmltemplate/escaper/attr.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/ascii.h"
#include "platform/utf8.h"

namespace htmltemplate {
namespace {

using Entry = std::pair<std::string_view, ContentType>;
// Short forms for the kinds that fill the table; the three kinds with a single row each (kHTML,
// kSrcset, kCSS) are spelled out there.
constexpr ContentType P = ContentType::kPlain;
constexpr ContentType U = ContentType::kUnsafe;
constexpr ContentType L = ContentType::kURL;

// Known attribute names, sorted. Event handlers are not
// listed: every unknown "on..." name is a script.
constexpr auto kAttrTypes = std::to_array<Entry>({
    {"accept", P},
    {"accept-charset", U},
    {"action", L},
    {"alt", P},
    {"archive", L},
    {"async", U},
    {"autocomplete", P},
    {"autofocus", P},
    {"autoplay", P},
    {"background", L},
    {"border", P},
    {"challenge", U},
    {"charset", U},
    {"checked", P},
    {"cite", L},
    {"class", P},
    {"classid", L},
    {"codebase", L},
    {"cols", P},
    {"colspan", P},
    {"content", U},
    {"contenteditable", P},
    {"contextmenu", P},
    {"controls", P},
    {"coords", P},
    {"crossorigin", U},
    {"data", L},
    {"datetime", P},
    {"default", P},
    {"defer", U},
    {"dir", P},
    {"dirname", P},
    {"disabled", P},
    {"draggable", P},
    {"dropzone", P},
    {"enctype", U},
    {"for", P},
    {"form", U},
    {"formaction", L},
    {"formenctype", U},
    {"formmethod", U},
    {"formnovalidate", U},
    {"formtarget", P},
    {"headers", P},
    {"height", P},
    {"hidden", P},
    {"high", P},
    {"href", L},
    {"hreflang", P},
    {"http-equiv", U},
    {"icon", L},
    {"id", P},
    {"ismap", P},
    {"keytype", U},
    {"kind", P},
    {"label", P},
    {"lang", P},
    {"language", U},
    {"list", P},
    {"longdesc", L},
    {"loop", P},
    {"low", P},
    {"manifest", L},
    {"max", P},
    {"maxlength", P},
    {"media", P},
    {"mediagroup", P},
    {"method", U},
    {"min", P},
    {"multiple", P},
    {"name", P},
    {"novalidate", U},
    {"open", P},
    {"optimum", P},
    {"pattern", U},
    {"placeholder", P},
    {"poster", L},
    {"preload", P},
    {"profile", L},
    {"pubdate", P},
    {"radiogroup", P},
    {"readonly", P},
    {"rel", U},
    {"required", P},
    {"reversed", P},
    {"rows", P},
    {"rowspan", P},
    {"sandbox", U},
    {"scope", P},
    {"scoped", P},
    {"seamless", P},
    {"selected", P},
    {"shape", P},
    {"size", P},
    {"sizes", P},
    {"span", P},
    {"spellcheck", P},
    {"src", L},
    {"srcdoc", ContentType::kHTML},
    {"srclang", P},
    {"srcset", ContentType::kSrcset},
    {"start", P},
    {"step", P},
    {"style", ContentType::kCSS},
    {"tabindex", P},
    {"target", P},
    {"title", P},
    {"type", U},
    {"usemap", L},
    {"value", U},
    {"width", P},
    {"wrap", P},
    {"xmlns", L},
});

// The comparison is strict, so a duplicate name fails the build as well as a misplaced one;
// FindKnown returns the first match and would never reach a second row. A name sorts before its
// own extensions: "accept" comes before "accept-charset".
constexpr bool Sorted() {
  for (size_t i = 1; i < kAttrTypes.size(); ++i) {
    if (!(kAttrTypes[i - 1].first < kAttrTypes[i].first)) return false;
  }
  return true;
}
static_assert(Sorted(), "kAttrTypes must stay sorted: kLetterRanges needs the names of a letter together");

// Where the names of each first letter lie in kAttrTypes: a look-up
// compares only names of that letter and, among them, only those of the
// same length byte by byte.
struct LetterRange {
  // Index of the letter's first row.
  uint8_t begin = 0;
  // One past the letter's last row; 0 marks a letter without names, since a filled range ends at 1
  // or more.
  uint8_t end = 0;
};
static_assert(kAttrTypes.size() < 256, "LetterRange holds offsets into kAttrTypes in a byte");

// Built in one pass over the sorted rows. The nine names in "a" give begin 0 and end 9, then
// "background" and "border" give "b" 9 and 11. No name starts with "g", so its range stays 0 to 0
// and the look-up loop does not run.
constexpr std::array<LetterRange, 26> kLetterRanges = [] {
  std::array<LetterRange, 26> r{};
  for (size_t i = 0; i < kAttrTypes.size(); ++i) {
    LetterRange& l = r[static_cast<size_t>(kAttrTypes[i].first[0] - 'a')];
    // The test is on end because 0 is a valid begin: it is the one of letter "a".
    if (l.end == 0) l.begin = static_cast<uint8_t>(i);
    l.end = static_cast<uint8_t>(i + 1);
  }
  return r;
}();

// A first character outside a to z would put the index into kLetterRanges outside its 26 elements.
// Emptiness is tested first, so that e.first[0] is read only when it exists.
constexpr bool AllStartLowerCase() {
  for (const Entry& e : kAttrTypes) {
    if (e.first.empty() || e.first[0] < 'a' || e.first[0] > 'z') return false;
  }
  return true;
}
static_assert(AllStartLowerCase(), "kLetterRanges is indexed by a lower-case first letter");

// The entry of kAttrTypes for name, or null.
const Entry* FindKnown(std::string_view name) {
  // Keeps the index below within 0 to 25. An empty name does arrive here: "data-" has nothing left
  // once its prefix is gone. An upper-case first letter finds nothing, so callers must lower the
  // name beforehand.
  if (name.empty() || name[0] < 'a' || name[0] > 'z') return nullptr;
  const LetterRange& l = kLetterRanges[static_cast<size_t>(name[0] - 'a')];
  for (size_t i = l.begin; i < l.end; ++i) {
    // The pointer refers to the constant table and stays valid for the whole run.
    if (kAttrTypes[i].first == name) return &kAttrTypes[i];
  }
  return nullptr;
}

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

}  // namespace

ContentType AttrTypeOf(std::string_view name) {
  // At most one prefix is removed, and "data-" is tested first: a colon later in such a name is
  // not looked at.
  if (name.starts_with("data-")) {
    // Custom data attributes get the same heuristics as plain names.
    name.remove_prefix(5);
  } else if (size_t colon = name.find(':'); colon != std::string_view::npos) {
    // Must be decided before the prefix is dropped: "xmlns:x" would otherwise be looked up as "x"
    // and end as kPlain.
    if (name.substr(0, colon) == "xmlns") return ContentType::kURL;
    // svg:href, xlink:href, ... are read as href.
    name.remove_prefix(colon + 1);
  }
  // The table wins over the guesses below. "srclang" contains "src" but is listed as plain text,
  // so it must not get as far as the URL test.
  if (const Entry* known = FindKnown(name)) return known->second;
  if (name.starts_with("on")) return ContentType::kJS;
  // The parts count anywhere in the name, so "imgsrc" and "uriish" are URLs, and so is "curly",
  // which happens to contain "url".
  if (Contains(name, "src") || Contains(name, "uri") || Contains(name, "url")) return ContentType::kURL;
  return ContentType::kPlain;
}

bool IsJSType(std::string_view mime_type) {
  // Types are matched whole, so each versioned spelling needs its own row: "text/javascript1.5" is
  // listed, "text/javascript2" is not.
  static constexpr std::string_view kJSTypes[] = {
      "application/ecmascript",
      "application/javascript",
      "application/json",
      "application/ld+json",
      "application/x-ecmascript",
      "application/x-javascript",
      "module",
      "text/ecmascript",
      "text/javascript",
      "text/javascript1.0",
      "text/javascript1.1",
      "text/javascript1.2",
      "text/javascript1.3",
      "text/javascript1.4",
      "text/javascript1.5",
      "text/jscript",
      "text/livescript",
      "text/x-ecmascript",
      "text/x-javascript",
  };
  // Cutting the parameters comes before trimming, so that a space in front of the semicolon goes
  // too: " Text/JavaScript ; charset=x" becomes " Text/JavaScript " and then "Text/JavaScript".
  if (size_t semi = mime_type.find(';'); semi != std::string_view::npos) mime_type = mime_type.substr(0, semi);
  mime_type = platform::TrimSpaceRunes(mime_type);
  // The names are ASCII; the only non-ASCII letter that lowers to an ASCII
  // one is the Kelvin sign, which none of them contains.
  if (mime_type.size() > 32) return false;
  // The length limit above bounds this copy and loses no match, as the longest listed names have
  // 24 characters.
  std::string lower = platform::AsciiLowered(mime_type);
  return std::find(std::begin(kJSTypes), std::end(kJSTypes), lower) != std::end(kJSTypes);
}

}  // namespace htmltemplate
