/*
 * Checks IterationsIndependent on parsed template text instead of hand-built trees. A table pairs
 * each source with its expected answer, and a helper parses it and passes its first node to the
 * function.
 */
#include "htmltemplate/language/independence.h"

#include <gtest/gtest.h>

#include "htmltemplate/language/template_parser.h"

namespace htmltemplate {
namespace {

// The first node of the template's text, which each case makes a range.
bool FirstRangeIndependent(std::string_view text) {
  auto [trees, err] = Parse("t", text, {});
  EXPECT_FALSE(err) << err.Text();
  // EXPECT_FALSE records a failure but does not leave the function, so this return keeps a failed
  // parse from reaching the tree accesses below.
  if (err) return false;
  const Node& first = *trees[0]->root->As<ListNode>().nodes[0];
  EXPECT_EQ(first.type, NodeType::kRange);
  return IterationsIndependent(first.As<RangeNode>());
}

TEST(IterationsIndependentTest, AssignmentsAndBreaksOfTheRangeTieIterations) {
  struct Case {
    const char* text;
    bool independent;
  } cases[] = {
      {"{{range .}}{{.}}{{end}}", true},
      {"{{range $i, $e := .}}{{$x := $e}}{{$x}}{{$i}}{{end}}", true},
      {"{{range .}}{{if .}}{{continue}}{{end}}{{.}}{{end}}", true},
      {"{{range .}}{{range .}}{{break}}{{end}}{{end}}", true},
      {"{{range .}}{{template \"x\" .}}{{end}}", true},
      {"{{range .}}{{break}}{{end}}", false},
      {"{{range .}}{{with .}}{{if .}}{{break}}{{end}}{{end}}{{end}}", false},
      {"{{range .}}{{range .}}{{else}}{{break}}{{end}}{{end}}", false},
      {"{{range .}}{{$ = .}}{{end}}", false},
      {"{{range .}}{{print ($ = .)}}{{end}}", false},
      {"{{range .}}{{if ($ = .)}}{{end}}{{end}}", false},
      {"{{range .}}{{range $ = .}}{{end}}{{end}}", false},
      {"{{range .}}{{template \"x\" ($ = .)}}{{end}}", false},
  };
  for (const Case& c : cases) {
    // Streaming the source identifies the failing row, since all rows share this one assertion.
    EXPECT_EQ(FirstRangeIndependent(c.text), c.independent) << c.text;
  }
}

}  // namespace
}  // namespace htmltemplate
