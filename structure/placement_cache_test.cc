/*
 * Compares the placement cache with the tree search it stands in for, using the bundled MEDEUR
 * tree. Each question goes to the tree first and then twice to one shared cache, so answers are
 * checked both when freshly searched and when remembered.
 */
#include "structure/placement_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "structure/load_structure_description.h"
#include "util/read_file_testing.h"

namespace structure {
namespace {

std::unique_ptr<FormatNode> MedeurTree() {
  return LoadStructureDescription(util::testing::ReadTestFile("examples/medeur.json"));
}

void AllNodes(const FormatNode* n, std::vector<const FormatNode*>* out) {
  std::vector<const FormatNode*> stack{n};
  while (!stack.empty()) {
    const FormatNode* s = stack.back();
    stack.pop_back();
    out->push_back(s);
    for (const auto& c : s->children) stack.push_back(c.get());
  }
}

// Every question, asked in two rounds and twice in a row through one cache
// (whose slots are few enough to be shared), gets the search's own answer: the same
// node and the same error by identity.
TEST(PlacementCache, AnswersAsTheSearchDoes) {
  // Must outlive the cache's use, as slots hold plain node addresses.
  std::unique_ptr<FormatNode> tree = MedeurTree();
  std::vector<const FormatNode*> nodes;
  AllNodes(tree.get(), &nodes);
  ASSERT_GT(nodes.size(), 30u);
  // The last tag has nine bytes, over the seven that can be packed, so it takes the path that
  // bypasses the slots.
  const char* tags[] = {"FTX", "RFF", "S11", "S06", "DTM", "UNT", "XYZ", "", "LONGERTAG"};
  const char* stops[] = {"", "S03", "S06", "S11"};
  PlacementCache cache;
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      // Steps of 7 visit each node once a round unless the node count is a multiple of 7; round 1
      // starts one node later.
      const FormatNode* from = nodes[(i * 7 + static_cast<std::size_t>(round)) % nodes.size()];
      // For the root the first two bounds are both null.
      const FormatNode* uptos[] = {nullptr, from->parent, tree.get()};
      for (const FormatNode* upto : uptos) {
        for (const char* tag : tags) {
          for (const char* stop : stops) {
            auto want = from->FindLimit(upto, nullptr, tag, stop);
            auto got = cache.FindLimit(from, upto, tag, stop);
            ASSERT_EQ(got.value, want.value) << from->Path() << " " << tag << " " << stop;
            ASSERT_TRUE(got.err == want.err) << from->Path() << " " << tag << " " << stop;
            auto again = cache.FindLimit(from, upto, tag, stop);  // from memory
            ASSERT_EQ(again.value, want.value);
            ASSERT_TRUE(again.err == want.err);
          }
          // Does not depend on upto, so it is repeated after other questions may have taken its
          // slot.
          auto forward = from->FindForward(tag);
          for (int k = 0; k < 2; ++k) {
            auto got = cache.FindForward(from, tag);
            ASSERT_EQ(got.value, forward.value) << from->Path() << " forward " << tag;
            ASSERT_TRUE(got.err == forward.err) << from->Path() << " forward " << tag;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace structure
