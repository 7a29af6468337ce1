/*
 * Checks attribute classification, script type recognition and the decoding of character
 * references. Each test walks a table of inputs and wanted results, independent of the others. The
 * cases go on after a failure, and the input is added to the message to tell which row failed.
 */
#include "htmltemplate/escaper/attr.h"

#include <gtest/gtest.h>

#include <string>

#include "htmltemplate/escaper/attr_unescape.h"

namespace htmltemplate {
namespace {

// The rows cover table hits, both kinds of prefix and the guesses for unknown names. "data-data"
// loses its prefix and is then found as "data", a URL. "a:b:href" loses only "a:", and "b:href" is
// neither listed nor matched by a guess. "formaction2" shows that a listed name does not match as
// a mere beginning.
TEST(Attr, AttrTypeOf) {
  const struct {
    std::string_view name;
    ContentType want;
  } cases[] = {
      {"title", ContentType::kPlain},
      {"href", ContentType::kURL},
      {"style", ContentType::kCSS},
      {"srcset", ContentType::kSrcset},
      {"srcdoc", ContentType::kHTML},
      {"onclick", ContentType::kJS},
      {"on", ContentType::kJS},
      {"type", ContentType::kUnsafe},
      {"value", ContentType::kUnsafe},
      {"http-equiv", ContentType::kUnsafe},
      {"content", ContentType::kUnsafe},
      {"open", ContentType::kPlain},
      {"data-src", ContentType::kURL},
      {"data-onx", ContentType::kJS},
      {"data-style", ContentType::kCSS},
      {"data-x", ContentType::kPlain},
      {"data-data", ContentType::kURL},
      {"data-", ContentType::kPlain},
      {"xmlns", ContentType::kURL},
      {"xmlns:x", ContentType::kURL},
      {"xlink:href", ContentType::kURL},
      {"svg:onload", ContentType::kJS},
      {"a:b:href", ContentType::kPlain},
      {"myurl", ContentType::kURL},
      {"imgsrc", ContentType::kURL},
      {"uriish", ContentType::kURL},
      {"formaction2", ContentType::kPlain},
      {"background", ContentType::kURL},
      {"manifest", ContentType::kURL},
      {"alt", ContentType::kPlain},
  };
  for (const auto& c : cases) EXPECT_EQ(AttrTypeOf(c.name), c.want) << c.name;
}

// The row with escaped bytes has a no-break space (U+00A0) in front and a line separator (U+2028)
// behind, so trimming has to work on code points rather than on ASCII bytes.
TEST(Attr, IsJSType) {
  const struct {
    std::string_view type;
    bool js;
  } cases[] = {
      {"text/javascript", true},
      {" Text/JavaScript ; charset=x", true},
      {"module", true},
      {"application/json", true},
      {"application/ld+json", true},
      {"text/javascript1.5", true},
      {"\xC2\xA0text/jscript\xE2\x80\xA8", true},
      {"", false},
      {"text/plain", false},
      {"text/template", false},
      {"text/babel", false},
      {"text/javascript2", false},
      {"javascript", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsJSType(c.type), c.js) << c.type;
}

// In "&notit;" the whole name is unknown, so shorter beginnings are tried down to "not"; that
// yields the not sign and leaves "it;" as text. "&#039x" is decimal, so its digits end at the x
// and give 39, the apostrophe. The twenty nines check that a value too large for the integer still
// ends as U+FFFD instead of wrapping round.
TEST(Attr, UnescapeHTML) {
  const struct {
    std::string_view in, want;
  } cases[] = {
      {"a&amp;b&lt;&gt;&quot;&apos;", "a&b<>\"'"},
      {"&amp &lt", "& <"},  // legacy names need no ';'
      {"&notit; &notin;",
       "\xC2\xAC"
       "it; \xE2\x88\x89"},                // longest legacy prefix
      {"&sol;&ast;&num;&quest;", "/*#?"},  // names that need their ';'
      {"&sol &quest", "&sol &quest"},
      {"&NotEqualTilde;", "\xE2\x89\x82\xCC\xB8"},                               // two code points
      {"&AElig;&zwnj;&AElig&zwj;", "\xC3\x86\xE2\x80\x8C\xC3\x86\xE2\x80\x8D"},  // the table's first and last names
      {"&#39;&#x27;&#X27&#039x", "''''x"},
      {"&#128;&#x9F;", "\xE2\x82\xAC\xC5\xB8"},  // C1 range as Windows-1252
      {"&#0;&#xD800;&#x110000;&#99999999999999999999;", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"&#; &#x; &; &nosuch; &", "&#; &#x; &; &nosuch; &"},
  };
  for (const auto& c : cases) {
    // UnescapeHTML appends, so each case needs a fresh string.
    std::string out;
    UnescapeHTML(c.in, &out);
    EXPECT_EQ(out, c.want) << c.in;
  }
}

}  // namespace
}  // namespace htmltemplate
