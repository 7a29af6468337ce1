#include "structure/walker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "structure/load_structure_description.h"

namespace structure {
namespace {

// UNH, BGM (DTM, RFF), S01 (NAD, ADR, COM), S02 (PNA, DTM, S03 (CIN, FTX,
// S04 (CIN, FTX))); mandatory nodes are marked in each test.
const char kTree[] = R"({"format":[
  {"name":"UNH"},
  {"name":"BGM","children":[{"name":"DTM"},{"name":"RFF"}]},
  {"name":"S01","children":[{"name":"NAD"},{"name":"ADR"},{"name":"COM"}]},
  {"name":"S02","children":[{"name":"PNA"},{"name":"DTM"},
    {"name":"S03","children":[{"name":"CIN"},{"name":"FTX"},
      {"name":"S04","children":[{"name":"CIN"},{"name":"FTX"}]}]}]}]})";

// A walker over segments given as tags separated by spaces (each tag a whole
// segment), after a leading UNB that the rendering run would have taken.
class Walk {
 public:
  Walk(const std::string& tags, const std::string& tree = kTree) : tree_(LoadStructureDescription(tree)) {
    for (std::size_t i = 0; i < tags.size();) {
      std::size_t j = tags.find(' ', i);
      if (j == std::string::npos) j = tags.size();
      text_ += tags.substr(i, j - i) + "+x'";
      i = j + 1;
    }
    text_ = "UNB+UNOC:3'" + text_;
    src_ = std::make_unique<edi::MemorySource>(text_);
    auto [p, err] = edi::SegmentReader::Open(*src_);
    EXPECT_FALSE(err);
    edi_ = std::make_unique<edi::SegmentReader>(std::move(p));
    EXPECT_FALSE(edi_->NextSegment().err);
    walker_ = std::make_unique<Walker>(*edi_, *tree_);
  }

  // The collected segments' tags, or the error's text.
  std::string Grab(const std::string& s, const std::string& stop = "") {
    auto r = walker_->GrabSegmentGroup(s, stop);
    if (r.err) return r.err.Text().data();
    std::string out;
    for (const PlacedSegment& e : r.value.segments) (out += out.empty() ? "" : " ") += e.segment->Tag();
    return out;
  }
  // The current segment's tag, or "none".
  std::string Current() const { return std::string(walker_->current() ? walker_->current()->Tag() : "none"); }
  Walker& walker() { return *walker_; }
  FormatNode& tree() { return *tree_; }

 private:
  std::unique_ptr<FormatNode> tree_;
  std::string text_;
  std::unique_ptr<edi::MemorySource> src_;
  std::unique_ptr<edi::SegmentReader> edi_;
  std::unique_ptr<Walker> walker_;
};

const std::string kMissing = "Missing segment group";
const std::string kSkipped = "Skipped mandatory node: inconsistent document";
const std::string kNotFound = "Node not found: inconsistent document";

TEST(WalkerTest, StartsAtTheSegmentAfterUNB) {
  Walk w("UNH BGM");
  EXPECT_EQ(w.Current(), "UNH");
  EXPECT_EQ(w.walker().position(), &w.tree());
  EXPECT_EQ(w.Grab("BGM"), kMissing);  // consumes nothing
  EXPECT_EQ(w.Current(), "UNH");
  EXPECT_EQ(w.Grab("UNH"), "UNH");
  EXPECT_EQ(w.Grab("BGM"), "BGM");
  EXPECT_EQ(w.Current(), "none");
  EXPECT_EQ(w.Grab("BGM"), kMissing);
}

TEST(WalkerTest, GroupMapAndSegmentList) {
  Walk w("UNH BGM DTM RFF RFF S01");
  w.Grab("UNH");
  auto r = w.walker().GrabSegmentGroup("BGM", "");
  ASSERT_FALSE(r.err);
  EXPECT_EQ(r.value.group.size(), 3u);
  EXPECT_EQ(r.value.group.Get("BGM").size(), 1u);
  EXPECT_EQ(r.value.group.Get("DTM").size(), 1u);
  EXPECT_EQ(r.value.group["RFF"].size(), 2u);
  EXPECT_TRUE(r.value.group.Get("NAD").empty());
  ASSERT_EQ(r.value.segments.size(), 4u);
  EXPECT_EQ(r.value.segments[2].segment, &r.value.group.Get("RFF")[0]);
  EXPECT_EQ(r.value.segments[3].segment, &r.value.group.Get("RFF")[1]);
  EXPECT_EQ(r.value.segments[3].node->Path(), "$.BGM.RFF");
  EXPECT_EQ(r.value.segments[0].node->Path(), "$.BGM");
  EXPECT_EQ(w.walker().position(), r.value.segments[3].node);
  EXPECT_EQ(w.Current(), "S01");
  // The segment pointers survive moving the result.
  auto moved = std::move(r);
  EXPECT_EQ(moved.value.segments[3].segment->Tag(), "RFF");
}

TEST(WalkerTest, GroupsEndWhereTheTreeSaysSo) {
  struct Case {
    std::string input;
    std::vector<std::pair<std::string, std::string>> requests;  // name, stop
    std::vector<std::string> want;
  };
  const Case cases[] = {
      // A repeated marker ends the group and opens the next one.
      {"S01 NAD COM S01 NAD S02",
       {{"S01", ""}, {"S01", ""}, {"S01", ""}, {"S02", "S03"}},
       {"S01 NAD COM", "S01 NAD", kMissing, "S02"}},
      // A segment placed before the position ends the group.
      {"S01 COM NAD", {{"S01", ""}, {"S01", ""}}, {"S01 COM", kMissing}},
      // The stop tag ends a group before a nested group the tree admits.
      {"S02 PNA S03 CIN", {{"S02", "S03"}, {"S03", ""}}, {"S02 PNA", "S03 CIN"}},
      {"S02 PNA S03 CIN S04 FTX", {{"S02", ""}}, {"S02 PNA S03 CIN S04 FTX"}},
      // A node named like the stop tag that the search passes over ends it too.
      {"S02 S03 S04 CIN", {{"S02", "CIN"}}, {"S02 S03"}},
      {"S03 FTX S04", {{"S03", "CIN"}}, {kNotFound}},
      // Nested repetition: S04 groups after each S03 head.
      {"S02 S03 CIN S04 CIN S03 S04 FTX S04",
       {{"S02", "S03"}, {"S03", "S04"}, {"S04", ""}, {"S04", ""}, {"S03", "S04"}, {"S04", ""}, {"S04", ""}},
       {"S02", "S03 CIN", "S04 CIN", kMissing, "S03", "S04 FTX", "S04"}},
      // A grandchild is out of reach without the child in between.
      {"S02 CIN", {{"S02", ""}, {"S03", ""}}, {"S02", kMissing}},
      // No node ahead with the name.
      {"UNH S05", {{"UNH", ""}, {"S05", ""}}, {"UNH", kNotFound}},
      {"S05", {{"S05", ""}}, {kNotFound}},
  };
  for (const Case& c : cases) {
    Walk w(c.input);
    for (std::size_t i = 0; i < c.requests.size(); ++i) {
      EXPECT_EQ(w.Grab(c.requests[i].first, c.requests[i].second), c.want[i]) << c.input << " request " << i;
    }
  }
}

TEST(WalkerTest, MandatoryNodes) {
  auto tree = [](const std::string& mark) {
    std::string t = kTree;
    std::size_t at = t.find("{\"name\":\"" + mark + "\"");
    EXPECT_NE(at, std::string::npos);
    t.insert(at + 1, "\"mandatory\":true,");
    return t;
  };
  {
    Walk w("S01 NAD COM", tree("ADR"));
    EXPECT_EQ(w.Grab("S01"), kSkipped);
  }
  {
    // Found, not reported; and not reported again once passed.
    Walk w("S01 NAD ADR COM S01 ADR", tree("ADR"));
    EXPECT_EQ(w.Grab("S01"), "S01 NAD ADR COM");
    EXPECT_EQ(w.Grab("S01"), "S01 ADR");
  }
  {
    // A mandatory node before the group node stops the search for it.
    Walk w("S02", tree("S01"));
    EXPECT_EQ(w.Grab("S02"), kSkipped);
  }
  {
    // The end of input passes over the rest of the tree.
    Walk w("S01 NAD", tree("S02"));
    EXPECT_EQ(w.Grab("S01"), kSkipped);
  }
  {
    // ... from the last collected segment: mandatory nodes already matched
    // do not count.
    Walk w("UNH BGM DTM", tree("DTM"));
    EXPECT_EQ(w.Grab("UNH"), "UNH");
    EXPECT_EQ(w.Grab("BGM"), "BGM DTM");
    EXPECT_EQ(w.Current(), "none");
    EXPECT_EQ(w.Grab("S01"), kMissing);
  }
  {
    Walk w("UNH BGM", tree("UNH"));
    EXPECT_EQ(w.Grab("UNH"), "UNH");
    EXPECT_EQ(w.Grab("BGM"), "BGM");
  }
}

TEST(WalkerTest, UnnamedNodeEndsTheSearch) {
  Walk w("UNH", R"({"format":[{"name":""},{"name":"UNH"}]})");
  EXPECT_EQ(w.Grab("UNH"), "Segment group ends");
}

TEST(WalkerTest, EmptyTree) {
  Walk w("UNH", "{}");
  EXPECT_EQ(w.Grab("UNH"), kNotFound);
}

TEST(WalkerTest, FindForwardPlacesThePosition) {
  Walk w("UNH BGM");
  auto [unh, err] = w.walker().position()->FindForward("UNH");
  ASSERT_FALSE(err);
  EXPECT_EQ(unh->Path(), "$.UNH");
  auto [none, err2] = w.walker().position()->FindForward("NAD");  // only one level down
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(err2, ErrNotFound);
}

// A byte source that fails after its data.
class BrokenSource : public edi::ByteSource {
 public:
  explicit BrokenSource(std::string data) : data_(std::move(data)) {}
  util::Result<std::size_t> Read(char* buf, std::size_t n) override {
    if (data_.empty()) return {0, err};
    std::size_t k = std::min(n, data_.size());
    data_.copy(buf, k);
    data_.erase(0, k);
    return {k, util::Error()};
  }
  const util::Error err = util::Error::New("read in: input/output error");

 private:
  std::string data_;
};

TEST(WalkerTest, ReadErrorsPassUnchanged) {
  auto tree = LoadStructureDescription(kTree);
  BrokenSource src("UNB'UNH'BGM'DTM'RFF");
  auto [ep, e] = edi::SegmentReader::Open(src);
  ASSERT_FALSE(e);
  ASSERT_FALSE(ep.NextSegment().err);
  Walker w(ep, *tree);
  EXPECT_FALSE(w.GrabSegmentGroup("UNH", "").err);
  EXPECT_EQ(w.GrabSegmentGroup("BGM", "").err, src.err);

  // A failed first read leaves no current segment.
  BrokenSource src2("UNB'UNH");
  auto [ep2, e2] = edi::SegmentReader::Open(src2);
  EXPECT_TRUE(e2);
  static_cast<void>(ep2.NextSegment());  // fails too; the walker's first read then fails
  Walker w2(ep2, *tree);
  EXPECT_EQ(w2.current(), nullptr);
  EXPECT_EQ(w2.GrabSegmentGroup("UNH", "").err, ErrMissingSegmentGroup);
}

}  // namespace
}  // namespace structure
