/*
 * Checks the links of the structure tree: the paths built by climbing parents, the parent pointers
 * that FixParents sets, and both searches on a tree far too deep for recursion.
 */
#include "parser/segment.h"

#include <gtest/gtest.h>

#include "parser/errors.h"

namespace parser {
namespace {

TEST(SegmentTest, PathFromTheRoot) {
  Segment root("$");
  Segment* unh = root.AddChild(std::make_unique<Segment>("UNH"));
  Segment* s01 = root.AddChild(std::make_unique<Segment>("S01"));
  Segment* nad = s01->AddChild(std::make_unique<Segment>("NAD"));
  Segment* unnamed = s01->AddChild(std::make_unique<Segment>(""));
  EXPECT_EQ(root.Path(), "$");
  EXPECT_EQ(unh->Path(), "$.UNH");
  EXPECT_EQ(nad->Path(), "$.S01.NAD");
  EXPECT_EQ(unnamed->Path(), "$.S01");  // an unnamed bottom node adds nothing
  EXPECT_EQ(nad->String(), "NAD");
  EXPECT_EQ(nad->Parent, s01);
  EXPECT_EQ(s01->Children.back().get(), unnamed);

  // A detached top without a name adds nothing either.
  Segment top("");
  Segment* a = top.AddChild(std::make_unique<Segment>("A"));
  EXPECT_EQ(a->Path(), "A");
}

// Children pushed straight into the vector, unlike those given to AddChild, need FixParents to
// link them. The tree has three levels below the root so that grandchildren are checked too.
TEST(SegmentTest, FixParentsVisitsEveryNode) {
  Segment root("$");
  auto s = std::make_unique<Segment>("S03");
  s->Children.push_back(std::make_unique<Segment>("CIN"));
  s->Children.push_back(std::make_unique<Segment>("S04"));
  s->Children.back()->Children.push_back(std::make_unique<Segment>("FTX"));
  root.Children.push_back(std::move(s));
  root.FixParents();
  const Segment& s03 = *root.Children[0];
  EXPECT_EQ(s03.Parent, &root);
  EXPECT_EQ(s03.Children[0]->Parent, &s03);
  EXPECT_EQ(s03.Children[1]->Children[0]->Parent, s03.Children[1].get());
  EXPECT_EQ(root.Parent, nullptr);
}

// Linking, climbing, printing and destroying a very deep tree must not
// exhaust the stack.
TEST(SegmentTest, DeepTree) {
  constexpr int kDepth = 100000;
  auto root = std::make_unique<Segment>("$");
  Segment* n = root.get();
  for (int i = 0; i < kDepth; ++i) {
    n->Children.push_back(std::make_unique<Segment>("N"));
    n = n->Children.back().get();
  }
  root->FixParents();
  // The root gives "$" and each level adds ".N", so the length is 1 + 2 * 100000 = 200001.
  EXPECT_EQ(n->Path().size(), 1 + 2u * kDepth);
  auto [found, err] = n->FindForward("UNT");
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(err, ErrNotFound);
  // The search climbs from the bottom to the given group node without meeting X, so it reports the
  // group's end, not ErrNotFound.
  auto [limit, err2] = n->FindLimit(root->Children[0].get(), nullptr, "X", "");
  EXPECT_EQ(err2, ErrGroupEnds);
  // Destroyed explicitly, so that tearing down the deep chain is visibly part of the test.
  root.reset();
}

}  // namespace
}  // namespace parser
