#include "check/nearest_name.h"

#include <gtest/gtest.h>

#include <array>

namespace check {
namespace {

TEST(NearestNameTest, SuggestsCloseNamesOnly) {
  const std::array<std::string_view, 6> names{"Name", "Anchor", "Birthdate", "StructuredName", "BSN", "Format"};
  struct Case {
    std::string_view name, want;
  } cases[] = {
      {"Nmae", "Name"},            // swapped neighbours
      {"name", "Name"},            // case alone
      {"Nam", "Name"},             // one missing
      {"Brithdate", "Birthdate"},  // swap in a longer name
      {"Birthdat", "Birthdate"},
      {"StructuredNmae", "StructuredName"},
      {"BNS", "BSN"},
      {"Fromat", "Format"},
      {"Nope", ""},  // two edits from Name: too far for four letters
      {"Zzzzzzzzzz", ""},
      {"Name", ""},  // the name itself is no suggestion
  };
  for (const Case& c : cases) EXPECT_EQ(NearestName(c.name, names), c.want) << c.name;
}

TEST(NearestNameTest, TiesGoToTheFirstCandidate) {
  const std::array<std::string_view, 2> names{"Fax", "Fix"};
  EXPECT_EQ(NearestName("Fex", names), "Fax");
}

}  // namespace
}  // namespace check
