#include "htmltemplate/escaper/content.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/value.h"

namespace htmltemplate {
namespace {

using platform::Value;

TEST(ContentTest, TrustedTypesAndTheirKinds) {
  struct Case {
    const platform::Type* type;
    ContentType kind;
  };
  const Case cases[] = {
      {TrustedHTML(), ContentType::kHTML},     {TrustedHTMLAttr(), ContentType::kHTMLAttr},
      {TrustedJS(), ContentType::kJS},         {TrustedJSStr(), ContentType::kJSStr},
      {TrustedCSS(), ContentType::kCSS},       {TrustedURL(), ContentType::kURL},
      {TrustedSrcset(), ContentType::kSrcset},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(IsTrusted(c.type)) << c.type->name;
    EXPECT_EQ(ContentTypeOf(c.type), c.kind) << c.type->name;
  }
  // A named string type of the same name is not trusted: types compare by identity.
  static constexpr platform::Type kLookalike{.kind = platform::Kind::kString, .name = "template.HTML"};
  EXPECT_FALSE(IsTrusted(&kLookalike));
  EXPECT_FALSE(IsTrusted(&platform::kStringType));
  EXPECT_EQ(ContentTypeOf(&platform::kStringType), ContentType::kPlain);
}

TEST(ContentTest, StringifyKeepsTrustedKindOfOneString) {
  Stringified s;
  std::vector<Value> one{Value::Typed(TrustedHTML(), "<b>")};
  Stringify(one, &s);
  EXPECT_EQ(s.text, "<b>");
  EXPECT_EQ(s.type, ContentType::kHTML);
  // Several arguments are printed as one untrusted text, nil ones left out.
  std::vector<Value> several{Value::Typed(TrustedHTML(), "<b>"), Value::Nil(), Value::Int(1)};
  Stringify(several, &s);
  EXPECT_EQ(s.text, "<b>1");
  EXPECT_EQ(s.type, ContentType::kPlain);
}

}  // namespace
}  // namespace htmltemplate
