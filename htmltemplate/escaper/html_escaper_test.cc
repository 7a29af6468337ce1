/*
 * Checks the HTML escapers by table: each case gives a function, an input, its ContentType and the
 * exact text wanted. One loop can run all the escapers through a single function pointer type
 * because they share a signature. StripTags takes no ContentType, so it has a table and loop of
 * its own.
 */
#include "htmltemplate/escaper/html_escaper.h"

#include <gtest/gtest.h>

#include <string>

namespace htmltemplate {
namespace {

using EscapeFn = void (*)(std::string_view, ContentType, std::string*);

struct Case {
  const char* name;
  EscapeFn fn;
  // A view rather than a C string, so that an input holding NUL can be given with its length, as
  // in the "text NUL" case.
  std::string_view in;
  ContentType type;
  std::string_view want;
};

constexpr ContentType kPlain = ContentType::kPlain;
constexpr ContentType kHTML = ContentType::kHTML;

TEST(HtmlEscaper, Table) {
  // Plain and trusted inputs are set side by side: plain "<&>" in RCDATA has its '&' escaped,
  // while trusted "<i>&amp;</i>" keeps its reference. The text wanted for NUL is split into two
  // literals because a 'b' right after \xBD would be read as part of the hex escape.
  const Case cases[] = {
      {"text specials", EscapeHTML, "\"&'+<>=`", kPlain, "&#34;&amp;&#39;&#43;&lt;&gt;=`"},
      {"text NUL", EscapeHTML, std::string_view("a\0b", 3), kPlain,
       "a\xEF\xBF\xBD"
       "b"},
      {"text keeps invalid UTF-8", EscapeHTML, "\xC3 \xFF", kPlain, "\xC3 \xFF"},
      {"text trusted HTML", EscapeHTML, "<b>&amp;</b>", kHTML, "<b>&amp;</b>"},
      {"text trusted attr escaped", EscapeHTML, "<b>", ContentType::kHTMLAttr, "&lt;b&gt;"},
      {"rcdata plain", EscapeRCDATA, "<&>", kPlain, "&lt;&amp;&gt;"},
      {"rcdata trusted keeps references", EscapeRCDATA, "<i>&amp;</i>", kHTML, "&lt;i&gt;&amp;&lt;/i&gt;"},
      {"attr plain", EscapeAttr, "a\"b'c", kPlain, "a&#34;b&#39;c"},
      {"attr trusted loses tags", EscapeAttr, "<b>bold</b> &amp; <i title=\"x>y\">it</i>", kHTML, "bold &amp; it"},
      {"attr trusted comment dropped", EscapeAttr, "a<!-- c -->b", kHTML, "ab"},
      {"attr trusted script content dropped", EscapeAttr, "a<script>x<y</script>b", kHTML, "ab"},
      {"attr trusted textarea text to its last <", EscapeAttr, "a<textarea>x<y</textarea>b", kHTML, "axb"},
      {"attr trusted no tags unchanged", EscapeAttr, "1 < 2 \"", kHTML, "1 &lt; 2 &#34;"},
      {"nospace specials", EscapeHTMLNospace, " \t\n\v\f\r=`<", kPlain, "&#32;&#9;&#10;&#11;&#12;&#13;&#61;&#96;&lt;"},
      {"nospace NUL", EscapeHTMLNospace, std::string_view("\0", 1), kPlain, "&#xfffd;"},
      {"nospace invalid byte", EscapeHTMLNospace, "a\xC3z", kPlain, "a&#xfffd;z"},
      {"nospace noncharacters", EscapeHTMLNospace, "\xEF\xB7\x90\xEF\xBF\xBE\xEF\xBF\xBD\xC3\xA9", kPlain,
       "&#xfdd0;&#xfffe;&#xfffd;\xC3\xA9"},
      {"nospace trusted", EscapeHTMLNospace, "<b>a b</b>&amp;", kHTML, "a&#32;b&amp;"},
      {"name plain", FilterHTMLName, "Title", kPlain, "title"},
      {"name digits", FilterHTMLName, "h1", kPlain, "h1"},
      {"name dash", FilterHTMLName, "data-x", kPlain, "ZgotmplZ"},
      {"name event", FilterHTMLName, "OnClick", kPlain, "ZgotmplZ"},
      {"name url", FilterHTMLName, "href", kPlain, "ZgotmplZ"},
      {"name unsafe", FilterHTMLName, "type", kPlain, "ZgotmplZ"},
      {"name empty", FilterHTMLName, "", kPlain, "ZgotmplZ"},
      {"name trusted attr", FilterHTMLName, "onclick=\"x\"", ContentType::kHTMLAttr, "onclick=\"x\""},
      {"name trusted html", FilterHTMLName, "title", kHTML, "title"},
  };
  for (const Case& c : cases) {
    // Starting with text in out shows that the escapers append and leave earlier content alone.
    std::string out = "prefix|";
    c.fn(c.in, c.type, &out);
    EXPECT_EQ(out, "prefix|" + std::string(c.want)) << c.name;
  }
}

// Covers '>' inside quoted values, which must not end the tag, and style content, which is
// dropped. "unclosed <b" runs out before any step starts inside the tag, so the input comes back
// whole; "<a "bad>x" gets further and yields nothing.
TEST(HtmlEscaper, StripTags) {
  const struct {
    std::string_view in, want;
  } cases[] = {
      {"I <3 Ponies!", "I <3 Ponies!"},
      {"<div title=\"1>2\">x</div>", "x"},
      {"a<br/>b<img src='x>y' alt=z>c", "abc"},
      {"<style>p{}</style>t", "t"},
      {"<title><b></title>x", "x"},
      {"unclosed <b", "unclosed <b"},  // only text was read: kept as it is
      {"<a \"bad>x", ""},
  };
  for (const auto& c : cases) {
    std::string out;
    StripTags(c.in, &out);
    EXPECT_EQ(out, c.want) << c.in;
  }
}

}  // namespace
}  // namespace htmltemplate
