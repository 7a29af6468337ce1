/*
 * Exercises the tree that the searches run on: dotted paths, parent links and behaviour at great
 * depth. Trees are built either with AddChild, which links as it goes, or by filling children
 * directly, which leaves parent null until FixParents runs on the root.
 */
#include "structure/format_node.h"

#include <gtest/gtest.h>

#include "structure/errors.h"

namespace structure {
namespace {

TEST(SegmentTest, PathFromTheRoot) {
  FormatNode root("$");
  FormatNode* unh = root.AddChild(std::make_unique<FormatNode>("UNH"));
  FormatNode* s01 = root.AddChild(std::make_unique<FormatNode>("S01"));
  FormatNode* nad = s01->AddChild(std::make_unique<FormatNode>("NAD"));
  FormatNode* unnamed = s01->AddChild(std::make_unique<FormatNode>(""));
  EXPECT_EQ(root.Path(), "$");
  EXPECT_EQ(unh->Path(), "$.UNH");
  EXPECT_EQ(nad->Path(), "$.S01.NAD");
  EXPECT_EQ(unnamed->Path(), "$.S01");  // an unnamed bottom node adds nothing
  EXPECT_EQ(nad->String(), "NAD");
  EXPECT_EQ(nad->parent, s01);
  EXPECT_EQ(s01->children.back().get(), unnamed);

  // A detached top without a name adds nothing either.
  FormatNode top("");
  FormatNode* a = top.AddChild(std::make_unique<FormatNode>("A"));
  // Path skips an unnamed root once a lower name is collected, so no leading dot appears.
  EXPECT_EQ(a->Path(), "A");
}

TEST(SegmentTest, FixParentsVisitsEveryNode) {
  FormatNode root("$");
  auto s = std::make_unique<FormatNode>("S03");
  s->children.push_back(std::make_unique<FormatNode>("CIN"));
  s->children.push_back(std::make_unique<FormatNode>("S04"));
  s->children.back()->children.push_back(std::make_unique<FormatNode>("FTX"));
  root.children.push_back(std::move(s));
  // Until this call the nodes pushed above have null parents, so Path or an upward search would
  // stop at the node itself.
  root.FixParents();
  const FormatNode& s03 = *root.children[0];
  EXPECT_EQ(s03.parent, &root);
  EXPECT_EQ(s03.children[0]->parent, &s03);
  EXPECT_EQ(s03.children[1]->children[0]->parent, s03.children[1].get());
  EXPECT_EQ(root.parent, nullptr);
}

// Linking, climbing, printing and destroying a very deep tree must not
// exhaust the stack.
TEST(SegmentTest, DeepTree) {
  constexpr int kDepth = 100000;
  auto root = std::make_unique<FormatNode>("$");
  FormatNode* n = root.get();
  for (int i = 0; i < kDepth; ++i) {
    n->children.push_back(std::make_unique<FormatNode>("N"));
    n = n->children.back().get();
  }
  root->FixParents();
  // One byte for "$" and two for ".N" at each level: 200001 in all.
  EXPECT_EQ(n->Path().size(), 1 + 2u * kDepth);
  // The deepest node has no children, so the search climbs through every ancestor and fails only
  // at the root.
  auto [found, err] = n->FindForward("UNT");
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(err, ErrNotFound);
  // Here upto is the top "N": the climb tests that node's children, then ends there with
  // ErrGroupEnds before reaching the root.
  auto [limit, err2] = n->FindLimit(root->children[0].get(), nullptr, "X", "");
  EXPECT_EQ(err2, ErrGroupEnds);
  root.reset();
}

}  // namespace
}  // namespace structure
