/*
 * Parses small templates, escapes them in place and compares the outcome with what is expected:
 * the trees printed back as template source, or an error's text and position. In the escaping
 * tests ParseSet turns text into a set, EscapeTemplates edits that set starting from "t", and
 * Source prints one tree where its content matters. Because escaping changes the set, the
 * table-driven tests parse each case afresh. The last test stops at Parse and checks the position
 * that it reports.
 */
#include "htmltemplate/escaper/escape.h"

#include <gtest/gtest.h>

#include <string>

#include "htmltemplate/language/template_parser.h"

namespace htmltemplate {
namespace {

// Parses `text` as template "t" into a set.
TemplateSet ParseSet(std::string_view text) {
  TemplateSet set;
  auto r = Parse("t", text, FuncMap());
  // A non-fatal check, as a function that returns a value cannot use ASSERT: after a parse error
  // the caller still gets a set of whatever trees came back.
  EXPECT_FALSE(r.err) << r.err.Text();
  // One text can yield several trees, "t" itself and one for each {{define}}, and calls between
  // them are looked up in this set.
  for (auto& tree : r.value) set.Add(std::move(tree));
  return set;
}

std::string Source(const TemplateSet& set, std::string_view name) {
  const Tree* t = set.Find(name);
  // A name that is not in the set gives a marker instead of a null dereference, so a copy that was
  // never made shows up as a plain mismatch.
  return t ? NodeString(*t->root) : "<missing>";
}

// Escapers run left to right, from the innermost context outwards: in href="{{.}}" the value is
// treated as a URL first and as attribute text last. The text before the action decides the URL
// part: at the start the filter is needed too, after "/" normalizing is enough, and after "?q="
// the value is escaped as a query part. An assignment such as {{$x := .}} writes nothing and so
// gets no escaper.
TEST(Escape, PipelinesGetTheirContextsEscapers) {
  const struct {
    std::string_view in, want;
  } cases[] = {
      {"{{.}}", "{{. | _html_template_htmlescaper}}"},
      {"<title>{{.}}</title>", "<title>{{. | _html_template_rcdataescaper}}</title>"},
      {"<p title=\"{{.}}\">", "<p title=\"{{. | _html_template_attrescaper}}\">"},
      {"<p title={{.}}>", "<p title={{. | _html_template_nospaceescaper}}>"},
      {"<p {{.}}>", "<p {{. | _html_template_htmlnamefilter}}>"},
      {"<a href=\"{{.}}\">",
       "<a href=\"{{. | _html_template_urlfilter | _html_template_urlnormalizer | _html_template_attrescaper}}\">"},
      {"<a href=\"/{{.}}\">", "<a href=\"/{{. | _html_template_urlnormalizer | _html_template_attrescaper}}\">"},
      {"<a href=\"?q={{.}}\">", "<a href=\"?q={{. | _html_template_urlescaper | _html_template_attrescaper}}\">"},
      {"<img srcset={{.}}>", "<img srcset={{. | _html_template_srcsetescaper | _html_template_nospaceescaper}}>"},
      {"<script>{{.}}</script>", "<script>{{. | _html_template_jsvalescaper}}</script>"},
      {"<script>'{{.}}'</script>", "<script>'{{. | _html_template_jsstrescaper}}'</script>"},
      {"<script>/{{.}}/</script>", "<script>/{{. | _html_template_jsregexpescaper}}/</script>"},
      {"<style>{{.}}</style>", "<style>{{. | _html_template_cssvaluefilter}}</style>"},
      {"<style>'{{.}}'</style>", "<style>'{{. | _html_template_urlfilter | _html_template_cssescaper}}'</style>"},
      {"<!--{{.}}-->x", "{{. | _html_template_commentescaper}}x"},
      {"{{$x := .}}{{$x}}", "{{$x := .}}{{$x | _html_template_htmlescaper}}"},
  };
  for (const auto& c : cases) {
    TemplateSet set = ParseSet(c.in);
    util::Error err = EscapeTemplates(set, "t");
    ASSERT_FALSE(err) << c.in << ": " << err.Text();
    EXPECT_EQ(Source(set, "t"), c.want) << c.in;
  }
}

// A final "html" stands in for the HTML or quoted-attribute escaper, and "urlquery" for the URL
// normalizer, while the other escapers of the context are still added around them. The call form
// {{html . 1}} is split in two, so that _eval_args_ first joins the arguments into one text and
// "html" then escapes it.
TEST(Escape, PredefinedEscapersTakeTheirPlace) {
  const struct {
    std::string_view in, want;
  } cases[] = {
      {"{{. | html}}", "{{. | html}}"},
      {"{{html .}}", "{{_eval_args_ . | html}}"},
      {"{{html . 1}}", "{{_eval_args_ . 1 | html}}"},
      {"<script>{{html . 1}}</script>", "<script>{{_eval_args_ . 1 | html | _html_template_jsvalescaper}}</script>"},
      {"<p title=\"{{. | html}}\">", "<p title=\"{{. | html}}\">"},
      {"<a href=\"{{. | urlquery}}\">",
       "<a href=\"{{. | _html_template_urlfilter | urlquery | _html_template_attrescaper}}\">"},
      {"{{. | urlquery}}", "{{. | urlquery | _html_template_htmlescaper}}"},
  };
  for (const auto& c : cases) {
    TemplateSet set = ParseSet(c.in);
    util::Error err = EscapeTemplates(set, "t");
    ASSERT_FALSE(err) << c.in << ": " << err.Text();
    EXPECT_EQ(Source(set, "t"), c.want) << c.in;
  }
}

TEST(Escape, TextIsCleaned) {
  TemplateSet set = ParseSet("1 <2 <!-- c -->x<script>a /* b */ c // d\n</script><!DOCTYPE html>");
  ASSERT_FALSE(EscapeTemplates(set, "t"));
  // The HTML comment vanishes entirely, but the block comment in the script leaves one space,
  // which with its two neighbours makes the three between "a" and "c". The line comment goes and
  // its newline stays, since a newline can end a JS statement.
  EXPECT_EQ(Source(set, "t"), "1 &lt;2 x<script>a   c \n</script><!DOCTYPE html>");
}

TEST(Escape, CalledTemplatesAreCopiedPerContext) {
  TemplateSet set = ParseSet("{{define \"u\"}}{{.}}{{end}}{{template \"u\" .}}<p title=\"{{template \"u\" .}}\">");
  ASSERT_FALSE(EscapeTemplates(set, "t"));
  EXPECT_EQ(Source(set, "t"),
            "{{template \"u\" .}}<p title=\"{{template \"u$htmltemplate_stateAttr_delimDoubleQuote\" .}}\">");
  // "u" itself keeps the escaper for HTML text: the call inside the attribute must change only its
  // own copy.
  EXPECT_EQ(Source(set, "u"), "{{. | _html_template_htmlescaper}}");
  EXPECT_EQ(Source(set, "u$htmltemplate_stateAttr_delimDoubleQuote"), "{{. | _html_template_attrescaper}}");
}

TEST(Escape, RecursiveTemplateReachesAFixedPoint) {
  // Both branches of "r" end in HTML text if the inner call does, so assuming that "r" ends in
  // text confirms itself.
  TemplateSet set = ParseSet(
      "{{define \"r\"}}{{if .}}<b>{{template \"r\" .x}}{{else}}<i>{{end}}{{end}}"
      "<p>{{template \"r\" .}}</p>");
  EXPECT_FALSE(EscapeTemplates(set, "t"));
}

TEST(Escape, ErrorsChangeNothing) {
  const struct {
    std::string_view in, want;
  } cases[] = {
      {"<a href=\"{{if .}}?{{end}}{{.}}\">",
       "html/template:t:1:27: {{.}} appears in an ambiguous context within a URL"},
      {"{{if .}}<b{{end}}",
       "html/template:t:1:5: {{if}} branches end in different contexts: "
       "{stateTag delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}, "
       "{stateText delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"<script>x = `{{.}}`</script>", "html/template:t:1:15: {{.}} appears in a JS template literal"},
      {"{{. | html | print}}", "html/template:t:1:2: predefined escaper \"html\" disallowed in template"},
      {"<p title={{html .}}>", "html/template:t:1:11: predefined escaper \"html\" disallowed in template"},
      {"<script>{{if .}}x{{end}}/</script>", "html/template:t: '/' could start a division or regexp: \"/\""},
      {"<p title=\"{{.}}",
       "html/template:t: ends in a non-text context: "
       "{stateAttr delimDoubleQuote urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"{{template \"nope\"}}", "html/template:t:1:11: no such template \"nope\""},  // the error points at the name
      {"{{define \"r\"}}<p title=\"{{template \"r\"}}{{end}}{{template \"r\"}}",
       "html/template:t: \"<\" in attribute name: \"<p title=\\\"\""},
      {"{{define \"r\"}}{{if .}}{{template \"r\"}}{{end}}\"{{end}}<script>{{template \"r\"}}</script>",
       "html/template:t:1:14: cannot compute output context for template r$htmltemplate_stateJS_elementScript"},
  };
  for (const auto& c : cases) {
    TemplateSet set = ParseSet(c.in);
    // Printed before escaping, to show below that a failed run left the tree as it was.
    std::string before = Source(set, "t");
    util::Error err = EscapeTemplates(set, "t");
    // Columns in the expected texts count from 0 and lines from 1: in {{template "nope"}} the
    // opening quote is at column 11.
    EXPECT_EQ(err.Text(), c.want) << c.in;
    EXPECT_EQ(Source(set, "t"), before) << c.in;
    // A case holds "t" and at most one {{define}}, so one or two trees. A context copy left behind
    // by the failure, such as the one the last case names, would make a third.
    EXPECT_EQ(set.trees().size(), c.in.find("define") == std::string_view::npos ? 1u : 2u) << c.in;
  }
}

}  // namespace
}  // namespace htmltemplate

namespace htmltemplate {
namespace {

// A long chain of templates, each calling the next: an error once the
// nesting is too deep for the stack, and quickly (a failure deep down must
// not make every level above try again).
TEST(Escape, DeepCallChainFailsCleanly) {
  std::string text;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    // Every template wraps its call in <b>, so t0 leads to t1 and so on, 20000 calls deep.
    text += "{{define \"t" + std::to_string(i) + "\"}}<b>{{template \"t" + std::to_string(i + 1) + "\" .}}</b>{{end}}";
  }
  // The last template exists, so the chain is complete and a missing template cannot be the cause
  // of the error.
  text += "{{define \"t" + std::to_string(n) + "\"}}x{{end}}{{template \"t0\" .}}";
  TemplateSet set = ParseSet(text);
  util::Error err = EscapeTemplates(set, "t");
  ASSERT_TRUE(err);
  EXPECT_NE(err.Text().find("template calls nested too deeply"), std::string_view::npos) << err.Text();
}

// A {{break}} reached in an error at the end of a long chain of calls: the
// calls' second attempts from the error are bounded, so escaping ends.
TEST(Escape, LoopControlErrorAtTheEndOfALongChainEnds) {
  std::string text;
  // Two full attempts at each of 300 levels would multiply to 2^300 walks, so a lost bound shows
  // as a test that does not end.
  const int n = 300;
  for (int i = 0; i < n; ++i) {
    text += "{{define \"t" + std::to_string(i) + "\"}}{{template \"t" + std::to_string(i + 1) + "\" .}}{{end}}";
  }
  // The break leaves the loop inside the <a tag. Read again from there, the body's "<a " puts a
  // '<' where an attribute name belongs, which is the inner error looked for below.
  text += "{{define \"t" + std::to_string(n) + "\"}}{{range .}}<a {{break}}{{end}}{{end}}{{template \"t0\" .}}";
  TemplateSet set = ParseSet(text);
  util::Error err = EscapeTemplates(set, "t");
  ASSERT_TRUE(err);
  // rfind with position 0 tests for a prefix. The place names "t", the text that was parsed,
  // although the break stands in a template defined within it.
  EXPECT_EQ(err.Text().rfind("html/template:t:1: at range loop break: ", 0), 0u) << err.Text().substr(0, 200);
  EXPECT_NE(err.Text().find("\"<\" in attribute name: \"<a \""), std::string_view::npos);
}

// An error's place as data is the one its text names, and the text is the
// prefix, the place and the description.
TEST(Escape, ErrorsCarryThePlaceTheirTextNames) {
  const struct {
    std::string_view in;
    int line, column;
    std::string_view description;
  } cases[] = {
      {"\n {{if .}}<a href=\"{{end}}", 2, 6, "{{if}} branches end in different contexts"},
      {"<p title=\"", 0, -1, "ends in a non-text context: "},
      {"{{range .}}<a {{break}}{{end}}", 1, -1, "at range loop break: "},
      {"{{template \"x\"}}", 1, 11, "no such template \"x\""},
  };
  for (const auto& c : cases) {
    TemplateSet set = ParseSet(c.in);
    TemplateError err = EscapeTemplates(set, "t");
    ASSERT_TRUE(err) << c.in;
    const TemplatePosition& at = err.Position();
    EXPECT_EQ(at.name, "t") << c.in;
    EXPECT_EQ(at.line, c.line) << err.Text();
    EXPECT_EQ(at.column, c.column) << err.Text();
    EXPECT_EQ(err.Description().substr(0, c.description.size()), c.description) << err.Text();
    // For the first case this joins "html/template:", "t:2:6", ": " and the description.
    EXPECT_EQ(err.Text(), std::string(kEscapeErrorPrefix) + at.Text() + ": " + std::string(err.Description()));
    // Callers may keep only a util::Error: the conversion must compare equal to the error held
    // inside.
    util::Error plain = err;
    EXPECT_EQ(plain, err.error()) << "one identity";
  }
}

TEST(Escape, ParseErrorsNameTheirLine) {
  auto r = Parse("t", "a\n{{if .}}\n{{.Foo", FuncMap());
  ASSERT_TRUE(r.err);
  EXPECT_EQ(r.err.Position().name, "t");
  EXPECT_EQ(r.err.Position().line, 3);
  EXPECT_EQ(r.err.Position().column, -1);
  // Parse errors have their own prefix, "template: ", not kEscapeErrorPrefix.
  EXPECT_EQ(r.err.Text(), "template: t:3: " + std::string(r.err.Description()));
}

}  // namespace
}  // namespace htmltemplate
