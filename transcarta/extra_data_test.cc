/*
 * Decodes JSON texts and checks the resulting values, or the exact error text together with the
 * emptied map. An Error counts as true when it holds a failure, so success is asserted as false.
 */
#include "transcarta/extra_data.h"

#include <gtest/gtest.h>

namespace transcarta {
namespace {

using platform::Dyn;

TEST(DecodeExtraData, ObjectMembersKeepTheirKinds) {
  ExtraValues v;
  ASSERT_FALSE(DecodeExtraData(
      R"( {"s":"x","n":3,"f":-1.5e2,"b":true,"z":null,"l":[1,"a",[]],"m":{"k":{"d":2}},"s":"last"} )", &v));
  // Eight members are written but "s" appears twice, which leaves seven; the null member counts as
  // an entry.
  ASSERT_EQ(v.size(), 7u);
  EXPECT_EQ(v["s"], Dyn("last"));  // a repeated member: the later one wins
  EXPECT_EQ(v["n"], Dyn(3.0));
  EXPECT_EQ(v["f"], Dyn(-150.0));
  EXPECT_EQ(v["b"], Dyn(true));
  EXPECT_TRUE(v["z"].IsNull());
  EXPECT_EQ(v["l"], Dyn(Dyn::Array{Dyn(1.0), Dyn("a"), Dyn(Dyn::Array{})}));
  EXPECT_EQ(v["m"], Dyn(Dyn::Object{{"k", Dyn(Dyn::Object{{"d", Dyn(2.0)}})}}));
}

TEST(DecodeExtraData, NullAndEmptyObjectGiveNoEntries) {
  for (const char* text : {"null", " null\n", "{}"}) {
    // Starts with an old entry, so an empty map afterwards shows that the decoder cleared it.
    ExtraValues v{{"old", Dyn(1.0)}};
    EXPECT_FALSE(DecodeExtraData(text, &v)) << text;
    EXPECT_TRUE(v.empty()) << text;
  }
}

TEST(DecodeExtraData, FailuresLeaveNoEntries) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"[1,2]", "json: cannot unmarshal array into Go value of type map[string]interface {}"},
      {"\"x\"", "json: cannot unmarshal string into Go value of type map[string]interface {}"},
      {"3", "json: cannot unmarshal number into Go value of type map[string]interface {}"},
      {"true", "json: cannot unmarshal bool into Go value of type map[string]interface {}"},
      {"x", "invalid character 'x' looking for beginning of value"},
      {"{\"a\":1}x", "invalid character 'x' after top-level value"},
      {"{\"a\":", "unexpected end of JSON input"},
      // A member that cannot be read, after one that could: neither is kept.
      {"{\"a\":1,\"b\":1e400}", "json: cannot unmarshal number 1e400 into Go value of type float64"},
  };
  for (const Case& c : cases) {
    // The old entry must go on failure too. In the last case "a" has been read before 1e400, which
    // exceeds the range of a 64-bit float, fails the whole text.
    ExtraValues v{{"old", Dyn(1.0)}};
    util::Error err = DecodeExtraData(c.text, &v);
    ASSERT_TRUE(err) << c.text;
    EXPECT_EQ(err.Text(), c.want);
    EXPECT_TRUE(v.empty()) << c.text;
  }
}

}  // namespace
}  // namespace transcarta
