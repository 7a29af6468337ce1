/*
 * Runs completion, hover, definition lookup and offset mapping on small templates and compares the
 * answers with tables of expected parts. Completion and hover cases carry their cursor as a '|' in
 * the template; Cut turns that into plain text and an offset, and the text is analyzed afresh for
 * each query. Most checks look for a label or a piece of Markdown rather than a whole answer, so
 * additions to an answer do not break them. The expected names come from the real document types
 * and template functions.
 */
#include "check/lsp/features.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "check/lsp/edit_map.h"
#include "check/lsp/field_documentation.h"

namespace check::lsp {
namespace {

// The text with its cursor mark '|' taken out, and the cursor's offset.
std::string Cut(std::string_view marked, std::size_t* cursor) {
  *cursor = marked.find('|');
  // The text needs a mark: without one the offset is npos and erase throws. Only the first '|' is
  // taken out.
  std::string text(marked);
  text.erase(*cursor, 1);
  return text;
}

// An answer without "items" gives no labels, since a missing member reads as null and null has no
// elements.
std::vector<std::string> Labels(const Json& list) {
  std::vector<std::string> out;
  for (const Json& item : list["items"].Elements()) out.push_back(item["label"].AsString());
  return out;
}

bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// An empty `want` demands an empty list. `not_want` is a member of some other type, or one that
// has no place there, and catches a list made from the wrong dot.
TEST(CompletionTest, OffersTheMembersOfTheStaticTypeBeforeTheDot) {
  const struct {
    std::string marked;
    std::string want, not_want;
  } cases[] = {
      {"{{.|}}", "Patient", "Name"},
      {"{{.Patient.|}}", "Birthdate", "Patient"},
      {"{{.Patient.Na|me}}", "Name", "Patient"},                              // checks as it is
      {"{{.Patient.|", "Name", "Patient"},                                    // an unclosed action
      {"{{range .Episodes}}{{if .|\n<p>x</p>", "Title", "Patient"},           // open blocks
      {"{{range $i, $m := .Medication}}{{$m.|}}{{end}}", "Recipe", "Title"},  // a variable
      {"{{(index .Medication 0).|}}", "Chronic", "Title"},                    // a chain
      {"{{define \"p\"}}{{.|}}{{end}}{{template \"p\" .GP}}", "AGB", "Patient"},
      {"{{.Extra.|}}", "", "Patient"},  // known only at run time: nothing
      {"<p>.|</p>", "", "Patient"},     // not in an action
      {"{{|}}", "YieldDosage", "Patient"},
      {"{{if and .A (pr|", "printf", "Patient"},
  };
  for (const auto& c : cases) {
    std::size_t cursor = 0;
    std::string text = Cut(c.marked, &cursor);
    std::vector<std::string> labels = Labels(CompletionAt(text, Analyze(text), cursor, nullptr));
    if (c.want.empty()) {
      EXPECT_TRUE(labels.empty()) << c.marked;
    } else {
      EXPECT_TRUE(Has(labels, c.want)) << c.marked;
    }
    EXPECT_FALSE(Has(labels, c.not_want)) << c.marked;
  }
}

// The two texts differ only by the "AGB" taken out, so the cursor at 19 in the new text stands at
// 22 in the old one, past the replaced stretch. The second query leaves out the earlier text and
// must find nothing, which proves that the first answer came from there.
TEST(CompletionTest, TakesTheTypeFromTheLastTextThatChecked) {
  // A fault before the cursor that no probe mends; the earlier text had the
  // field.
  const std::string before = "{{.GP.AGB}}{{.Patient.Name}}";
  const std::string after = "{{.GP.}}{{.Patient.Name}}";
  Analysis earlier_analysis = Analyze(before);
  EditMap map(before, after);
  Earlier earlier{before, &earlier_analysis, &map};
  // Just after the last '.', the one between Patient and Name.
  const std::size_t cursor = after.rfind('.') + 1;
  EXPECT_TRUE(Has(Labels(CompletionAt(after, Analyze(after), cursor, &earlier)), "Birthdate"));
  EXPECT_TRUE(Labels(CompletionAt(after, Analyze(after), cursor, nullptr)).empty());
}

// The wanted parts cover the name's own type, the type it belongs to and the dot line. A define
// called with two different types must show both, joined by " | ".
TEST(HoverTest, ShowsTypesOfTheNameUnderTheCursorAndOfDot) {
  const struct {
    std::string marked;
    std::vector<std::string> want;  // parts of the Markdown; none: no hover
  } cases[] = {
      {"{{.Pat|ient.Name}}", {".Patient deconstruct.Patient", "field of `*document.Document`"}},
      {"{{.Patient.N|ame}}", {".Name string", "field of `deconstruct.Patient`", "dot: `*document.Document`"}},
      {"{{with .GP}}{{|.}}{{end}}", {". deconstruct.Practitioner"}},
      {"{{range $m := .Medication}}{{$|m.Recipe}}{{end}}", {"$m *document.MedicationPrescription"}},
      {"{{range .Medication}}{{Yield|Dosage .}}{{end}}",
       {"func YieldDosage(document.MedicationPrescription) string", "dot: `*document.MedicationPrescription`"}},
      {"{{.GetPractitioner|Name}}", {"method of `*document.Document`"}},
      {"{{define \"p\"}}{{|.}}{{end}}{{template \"p\" .GP}}{{template \"p\" .Patient}}",
       {"deconstruct.Practitioner", " | ", "deconstruct.Patient"}},
      {"<p>te|xt</p>{{.Patient}}", {}},
  };
  for (const auto& c : cases) {
    std::size_t cursor = 0;
    std::string text = Cut(c.marked, &cursor);
    HoverText h = HoverAt(text, Analyze(text), cursor);
    if (c.want.empty()) {
      EXPECT_EQ(h.markdown, "") << c.marked;
    }
    // Each part is looked for by itself, so their order in the Markdown is not checked.
    for (const std::string& part : c.want)
      EXPECT_NE(h.markdown.find(part), std::string::npos) << c.marked << "\n" << h.markdown;
  }
}

// Offset 12 lies inside "Name" for hover; offset 11 is just after the second '.' for completion.
// Both must give the documentation of the installed function.
TEST(HoverTest, AsksTheInstalledFieldDocumentation) {
  SetFieldDocumentation([](std::string_view record, std::string_view field) {
    return record == "Patient" && field == "Name" ? std::string("The patient's full name.") : std::string();
  });
  const std::string text = "{{.Patient.Name}}";
  EXPECT_NE(HoverAt(text, Analyze(text), 12).markdown.find("The patient's full name."), std::string::npos);
  std::vector<std::string> docs;
  const Json list = CompletionAt(text, Analyze(text), 11, nullptr);
  for (const Json& item : list["items"].Elements())
    if (item["label"].AsString() == "Name") docs.push_back(item["documentation"]["value"].AsString());
  // Comparing the whole vector also checks that "Name" is offered just once.
  EXPECT_EQ(docs, std::vector<std::string>{"The patient's full name."});
  // The installed function is shared by the whole process, so it is taken out again before other
  // tests run; the last check shows that hover then falls back to no documentation.
  SetFieldDocumentation(nullptr);
  EXPECT_EQ(HoverAt(text, Analyze(text), 12).markdown.find("full name"), std::string::npos);
}

TEST(DefinitionTest, FindsTheDefineOrBlockOfATemplateName) {
  const std::string text =
      "{{define \"a\"}}old{{end}}{{block `b` .}}{{end}}\n{{define \"a\"}}new{{end}}{{template \"a\"}}{{template \"b\" .}}";
  // Adding 12 to the start of a {{template}} action skips the braces, the keyword, the space and
  // the quote, and lands on the name's letter. The offset in "new" is on plain text and must give
  // null.
  const struct {
    std::size_t offset;
    std::string want;
  } cases[] = {
      {text.find("{{template \"a\"") + 12, R"({"start":{"line":1,"character":9},"end":{"line":1,"character":12}})"},
      {text.find("{{template \"b\"") + 12, R"({"start":{"line":0,"character":32},"end":{"line":0,"character":35}})"},
      {text.find("new"), "null"},
  };
  for (const auto& c : cases) {
    Json got = DefinitionAt("file:///t", text, c.offset);
    EXPECT_EQ(got.IsNull() ? "null" : got["range"].Text(), c.want) << c.offset;
  }
}

// The common ends are "abc" and "def", 3 bytes each, leaving "XY" replaced by "Z". Offset 4 of the
// new text is its 'd', which maps to 4 - (7 - 3) + (8 - 3) = 5; the 'Z' at 3 and the 'Y' at 4 have
// no counterpart.
TEST(EditMapTest, MapsOutsideTheReplacedStretch) {
  EditMap map("abcXYdef", "abcZdef");
  std::size_t o = 0;
  EXPECT_TRUE(map.ToBefore(2, &o));
  EXPECT_EQ(o, 2u);
  EXPECT_FALSE(map.ToBefore(3, &o));
  EXPECT_TRUE(map.ToBefore(4, &o));
  EXPECT_EQ(o, 5u);
  EXPECT_TRUE(map.ToAfter(5, &o));
  EXPECT_EQ(o, 4u);
  EXPECT_FALSE(map.ToAfter(4, &o));
}

}  // namespace
}  // namespace check::lsp
