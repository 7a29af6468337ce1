#include "transcarta/extra_data.h"

#include <gtest/gtest.h>

namespace transcarta {
namespace {

TEST(DecodeExtraData, ObjectMembersKeepTheirKinds) {
  ExtraValues v;
  ASSERT_FALSE(DecodeExtraData(
      R"( {"s":"x","n":3,"f":-1.5e2,"b":true,"z":null,"l":[1,"a",[]],"m":{"k":{"d":2}},"s":"last"} )", &v));
  ASSERT_EQ(v.size(), 7u);
  EXPECT_EQ(v["s"], "last");  // a repeated member: the later one wins
  EXPECT_TRUE(v["n"].is_number_float());
  EXPECT_EQ(v["n"].get<double>(), 3.0);
  EXPECT_EQ(v["f"].get<double>(), -150.0);
  EXPECT_EQ(v["b"], true);
  EXPECT_TRUE(v["z"].is_null());
  ASSERT_TRUE(v["l"].is_array());
  EXPECT_TRUE(v["l"][0].is_number_float());
  EXPECT_EQ(v["l"][1], "a");
  EXPECT_TRUE(v["m"]["k"]["d"].is_number_float());
}

TEST(DecodeExtraData, NullAndEmptyObjectGiveNoEntries) {
  for (const char* text : {"null", " null\n", "{}"}) {
    ExtraValues v{{"old", 1}};
    EXPECT_FALSE(DecodeExtraData(text, &v)) << text;
    EXPECT_TRUE(v.empty()) << text;
  }
}

TEST(DecodeExtraData, InvalidUtf8ReadsAsReplacementCharacter) {
  ExtraValues v;
  ASSERT_FALSE(DecodeExtraData("{\"a\":\"x\xE9y\"}", &v));
  EXPECT_EQ(v["a"], "x\xEF\xBF\xBDy");
}

TEST(DecodeExtraData, FailuresLeaveNoEntries) {
  struct Case {
    const char* text;
    const char* want;  // exact text, or empty when only a failure is expected
  } cases[] = {
      {"[1,2]", "json: cannot unmarshal array into Go value of type map[string]interface {}"},
      {"\"x\"", "json: cannot unmarshal string into Go value of type map[string]interface {}"},
      {"3", "json: cannot unmarshal number into Go value of type map[string]interface {}"},
      {"true", "json: cannot unmarshal bool into Go value of type map[string]interface {}"},
      {"\xEF\xBB\xBF{}", "invalid character '\xC3\xAF' looking for beginning of value"},
      {"x", ""},
      {"{\"a\":1}x", ""},
      {"{\"a\":", ""},
      {"{\"a\":1e400}", ""},
      {"{\"a\":01}", ""},
      {"{\"a\":1,}", ""},
  };
  for (const Case& c : cases) {
    ExtraValues v{{"old", 1}};
    util::Error err = DecodeExtraData(c.text, &v);
    ASSERT_TRUE(err) << c.text;
    if (*c.want) {
      EXPECT_EQ(err.Text(), c.want);
    }
    EXPECT_FALSE(err.Text().empty());
    EXPECT_NE(err.Text()[0], '[') << err.Text();  // no library tag
    EXPECT_TRUE(v.empty()) << c.text;
  }
}

}  // namespace
}  // namespace transcarta
