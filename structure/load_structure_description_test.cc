/*
 * Checks that JSON texts are decoded into the expected node tree or rejected with
 * util::UnexpectedFailure. Valid texts sit in a table beside a one-line rendering of the tree they
 * should give, so a whole shape is compared as a string; the parent links, which that rendering
 * cannot show, are walked separately. Rejected texts sit in a second table where only the
 * exception's type counts, and two cases of their own pin the wording. The last test builds its
 * input in code to land just within and just past the nesting limit.
 */
#include "structure/load_structure_description.h"

#include <gtest/gtest.h>

#include <string>

#include "util/unexpected.h"

namespace structure {
namespace {

// A compact form of a tree: name, "!" when mandatory, children in brackets.
std::string Dump(const FormatNode& s) {
  std::string out = s.name + (s.mandatory ? "!" : "");
  // A leaf gets no brackets, so an absent, a null and an empty list of children read the same.
  if (!s.children.empty()) {
    out += "(";
    for (std::size_t i = 0; i < s.children.size(); ++i) {
      if (i > 0) out += " ";
      out += Dump(*s.children[i]);
    }
    out += ")";
  }
  return out;
}

// Every node's Parent is the node whose Children holds it.
void ExpectLinked(const FormatNode& s) {
  for (const auto& c : s.children) {
    // Compares addresses, so a link to an equal-looking node elsewhere would fail.
    EXPECT_EQ(c->parent, &s) << c->Path();
    ExpectLinked(*c);
  }
}

TEST(LoadStructureDescriptionTest, Loads) {
  struct Case {
    std::string json, want;
  };
  const Case cases[] = {
      {"{}", "$"},
      {" null ", "$"},
      {R"({"format":null})", "$"},
      {R"({"format":[]})", "$"},
      {R"({"format":[{"name":"UNH","mandatory":true},{"name":"BGM","children":[{"name":"DTM"},{"name":"RFF"}]}]})",
       "$(UNH! BGM(DTM RFF))"},
      // Keys in any letter case; the later occurrence wins.
      {R"({"FORMAT":[{"Name":"A","MANDATORY":true,"Children":[{"nAmE":"X"}]}]})", "$(A!(X))"},
      {R"({"format":[{"name":"A","name":"B","Name":"C"}]})", "$(C)"},
      {R"({"format":[{"name":"A","mandatory":true}],"Format":[{"name":"B"}]})", "$(B)"},
      {R"({"format":[{"name":"A","children":[{"name":"X"}],"children":[{"name":"Y"},{"name":"Z"}]}]})", "$(A(Y Z))"},
      // Null stands for an absent value: texts and flags keep what they had,
      // lists become empty.
      {R"({"format":[{"name":"A","mandatory":true,"mandatory":null,"name":null}]})", "$(A!)"},
      {R"({"format":[{"name":"A","children":[{"name":"X"}],"children":null,"mandatory":null}]})", "$(A)"},
      // Unknown keys are ignored at both levels, whatever they hold.
      {R"({"version":[1,{"a":null}],"format":[{"x":{"name":"no"},"name":"A","y":[[[]]],"z":1e5}],"w":"s"})", "$(A)"},
      // Same names are kept side by side.
      {R"({"format":[{"name":"S01"},{"name":"S01"}]})", "$(S01 S01)"},
      // A parent link must be a node or null and is dropped.
      {R"({"format":[{"Parent":{"name":"Z","children":[{"name":"Q"}]},"name":"A","children":[{"name":"X","parent":null}]}]})",
       "$(A(X))"},
      // Descriptions and components are checked for their kind, then dropped.
      {"{\"format\":[{\"name\":\"A\",\"de\xC5\xBF"
       "cription\":\"first\",\"Description\":\"Beschrijving \xC3\xA9\","
       "\"components\":[1,\"s\",{\"k\":[true,null]},[[2.5]]]}]}",
       "$(A)"},
      // The long s folds to s, as in case-insensitive matching.
      {"{\"format\":[{\"name\":\"A\",\"children\":[{\"NAMe\":\"B\"}],\"chi\xC5\xBF\":1}]}", "$(A(B))"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<FormatNode> root = LoadStructureDescription(c.json);
    EXPECT_EQ(Dump(*root), c.want) << c.json;
    // FixParents writes only to descendants, so the root keeps the null that ends the climb in
    // Path.
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_FALSE(root->mandatory);
    ExpectLinked(*root);
  }
}

TEST(LoadStructureDescriptionTest, BadUnicodeBecomesReplacementCharacters) {
  auto root = LoadStructureDescription(
      "{\"format\":[{\"name\":\"\xE9\"},{\"name\":\"a\xED\xA0\x80\\ud800\\u0041\\ud83d\\ude00\\udc00\"}]}");
  EXPECT_EQ(root->children[0]->name, "\xEF\xBF\xBD");
  // Split before the A because a hex escape takes in each hex digit that follows, so "\xBDA" would
  // be a single escape.
  EXPECT_EQ(root->children[1]->name,
            "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
            "A\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

TEST(LoadStructureDescriptionTest, InvalidFilesAreUnexpectedFailures) {
  // A byte order mark before {} is not skipped, and the tab in a\tb reaches the reader as a raw
  // control character, which JSON forbids inside a string. A "parent" value is decoded as a node
  // before it is dropped, so a wrong type two parents deep still fails the load.
  const std::string cases[] = {
      "",
      "{",
      R"({"format":[{"name":"A"}]} x)",
      "\xEF\xBB\xBF{}",
      "[]",
      R"("x")",
      "5",
      "true",
      R"({"format":{}})",
      R"({"format":"S01"})",
      R"({"format":[null]})",
      R"({"format":[5]})",
      R"({"format":[{"children":[null]}]})",
      R"({"format":[{"mandatory":"true"}]})",
      R"({"format":[{"mandatory":1}]})",
      R"({"format":[{"name":5}]})",
      R"({"format":[{"name":["x"]}]})",
      R"({"format":[{"description":{}}]})",
      R"({"format":[{"children":{}}]})",
      R"({"format":[{"components":{}}]})",
      R"({"format":[{"components":"x"}]})",
      R"({"format":[{"parent":"x"}]})",
      R"({"format":[{"parent":[]}]})",
      R"({"format":[{"parent":{"name":5}}]})",
      R"({"format":[{"parent":{"parent":{"mandatory":"x"}}}]})",
      "{\"format\":[{\"name\":\"a\tb\"}]}",
      R"({"format":[{"description":5}]})",
      R"({"format":[{"name":"A"}],"format":[{"name":"B"},]})",
      "{\"format\":[{\"name\":\"A\"}]}\xE9",
  };
  for (const std::string& c : cases) {
    EXPECT_THROW(LoadStructureDescription(c), util::UnexpectedFailure) << c;
  }
}

TEST(LoadStructureDescriptionTest, FailureCarriesTheReadersMessage) {
  // EXPECT_THROW cannot look at the text, hence the try blocks. FAIL returns from the test, so the
  // second load is not tried when the first does not throw.
  try {
    LoadStructureDescription("{\"format\": [");
    FAIL();
  } catch (const util::UnexpectedFailure& f) {
    EXPECT_EQ(f.Text(), "unexpected end of JSON input");
  }
  try {
    LoadStructureDescription(R"({"format":[{"mandatory":"true"}]})");
    FAIL();
  } catch (const util::UnexpectedFailure& f) {
    EXPECT_EQ(f.Text(), "cannot unmarshal string into \"mandatory\"");
  }
}

// Nesting up to 10000 levels is read; deeper files are invalid.
TEST(LoadStructureDescriptionTest, DepthLimit) {
  // The outer object is a level too: 9999 arrays make 10000, which is allowed, and 10000 make
  // 10001.
  auto arrays = [](int n) { return "{\"x\":" + std::string(n, '[') + std::string(n, ']') + "}"; };
  EXPECT_NO_THROW(LoadStructureDescription(arrays(9999)));
  EXPECT_THROW(LoadStructureDescription(arrays(10000)), util::UnexpectedFailure);
  // Each node adds two levels, its list and its object: 4999 nodes make 1 + 2 * 4999 = 9999, and
  // 5000 make 10001. The innermost null adds none.
  auto nodes = [](int n) {
    std::string s = "{\"format\":";
    for (int i = 0; i < n; ++i) s += "[{\"name\":\"N\",\"children\":";
    s += "null";
    for (int i = 0; i < n; ++i) s += "}]";
    return s + "}";
  };
  auto root = LoadStructureDescription(nodes(4999));
  const FormatNode* n = root.get();
  while (!n->children.empty()) n = n->children[0].get();
  // One character for "$" and two for each ".N".
  EXPECT_EQ(n->Path().size(), 1 + 2u * 4999);
  EXPECT_THROW(LoadStructureDescription(nodes(5000)), util::UnexpectedFailure);
  EXPECT_THROW(LoadStructureDescription(std::string(1000000, '[')), util::UnexpectedFailure);
}

}  // namespace
}  // namespace structure
