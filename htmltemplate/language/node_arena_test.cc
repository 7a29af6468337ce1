// The node arena's lifetimes, for nodes and for the vectors inside them (a
// list's children grow in the arena while its scope is open, on the heap
// after). Under the sanitizer build an arena freed too early shows as a use
// after free, one never freed as a leak.
#include "htmltemplate/language/node_arena.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "htmltemplate/language/ast.h"

namespace htmltemplate {
namespace {

// A list of n text nodes "t0 ...", "t1 ...": texts long enough to live on the heap.
std::unique_ptr<ListNode> MakeList(int n) {
  auto list = std::make_unique<ListNode>(0, 1);
  for (int i = 0; i < n; ++i)
    list->nodes.push_back(std::make_unique<TextNode>(i, 1, "t" + std::to_string(i) + " " + std::string(20, 'x')));
  return list;
}

std::string Texts(const ListNode& list) {
  std::string out;
  for (const auto& n : list.nodes) {
    std::string_view text = n->As<TextNode>().text;
    out += text.substr(0, text.find(' '));
  }
  return out;
}

TEST(NodeArena, NodesOutliveTheirScopeAndMixWithHeapNodes) {
  std::unique_ptr<ListNode> list;
  {
    NodeArenaScope scope;
    list = MakeList(3000);                                              // more than one block
    list->nodes.erase(list->nodes.begin() + 1, list->nodes.end() - 1);  // deleted while open
  }
  ASSERT_EQ(list->nodes.size(), 2U);
  EXPECT_EQ(Texts(*list), "t0t2999");
  // Nodes made with no scope open come from the heap; replacing and deleting
  // them and the arena's in any order frees each once.
  list->nodes.push_back(std::make_unique<TextNode>(0, 1, "heap node of some length"));
  list->nodes[0] = std::make_unique<TextNode>(0, 1, "new");
  EXPECT_EQ(Texts(*list), "newt2999heap");
  std::unique_ptr<Node> copy = list->Clone();
  list.reset();
  EXPECT_EQ(Texts(copy->As<ListNode>()), "newt2999heap");
}

TEST(NodeArena, ANestedScopeSharesTheOuterArena) {
  std::unique_ptr<ListNode> outer, inner;
  {
    NodeArenaScope scope;
    outer = MakeList(2);
    {
      NodeArenaScope nested;
      inner = MakeList(2);
    }
    inner->nodes.clear();  // the arena is still open: nothing is freed yet
    outer->nodes.push_back(std::make_unique<TextNode>(0, 1, "t9 after the nested scope"));
  }
  EXPECT_EQ(Texts(*outer), "t0t1t9");
  outer.reset();
  inner.reset();
}

TEST(NodeArena, TheLastNodeMayBeDeletedOnAnotherThread) {
  std::vector<std::unique_ptr<ListNode>> lists;
  {
    NodeArenaScope scope;
    for (int i = 0; i < 4; ++i) lists.push_back(MakeList(100));
  }
  std::vector<std::thread> threads;
  for (auto& l : lists) threads.emplace_back([list = std::move(l)]() mutable { list.reset(); });
  for (auto& t : threads) t.join();
}

TEST(NodeArena, AScopeWithNoNodesFreesItsArena) {
  { NodeArenaScope scope; }
  std::optional<NodeArenaScope> scope;
  scope.emplace();
  std::unique_ptr<Node> node = std::make_unique<DotNode>(0, 1);
  node.reset();
  scope.reset();
}

}  // namespace
}  // namespace htmltemplate
