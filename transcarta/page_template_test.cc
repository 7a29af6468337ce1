/*
 * Calls ConvertLinebreaks through the function table, as a template would, and checks its two
 * paths: text passed on sharing its bytes, and text rewritten by ConvertLinebreaksText.
 */
#include "transcarta/page_template.h"

#include <gtest/gtest.h>

#include <string>

#include "htmltemplate/escaper/content.h"
#include "platform/value.h"

namespace transcarta {
namespace {

using platform::Value;

// A callback takes its own Func first, then a span, here of the single value v.
platform::CallResult CallConvertLinebreaks(const Value& v) {
  const platform::Func& f = TemplateFunctions().at("ConvertLinebreaks");
  return f.call(f, {&v, 1});
}

// Text with nothing to replace is trusted HTML as it is, without a copy;
// every other text is escaped, its line feeds made <br>.
TEST(ConvertLinebreaks, PassesCleanTextOnAndEscapesTheRest) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"Controle over 2 weken", "Controle over 2 weken"},
      {std::string("nul\0byte", 8), std::string("nul\0byte", 8)},
      {"a\nb", "a<br>b"},
      {"R/ 3dd 1 & 'zo nodig' <5>\"", "R/ 3dd 1 &amp; &#39;zo nodig&#39; &lt;5&gt;&#34;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    platform::CallResult r = CallConvertLinebreaks(Value::String(c.in));
    ASSERT_FALSE(r.err);
    EXPECT_EQ(r.value.type(), htmltemplate::TrustedHTML());
    EXPECT_EQ(r.value.AsString(), c.out);
    EXPECT_EQ(r.value.AsString(), ConvertLinebreaksText(c.in));
    // Equal data pointers prove that no copy was made. Empty text is left out, as its pointer says
    // nothing about sharing.
    if (c.in == c.out && !c.in.empty()) {
      EXPECT_EQ(r.value.AsString().data(), c.in.data());
    }
  }
}

TEST(ConvertLinebreaks, CleanOwnedTextStaysAlive) {
  Value out;
  {
    platform::CallResult r = CallConvertLinebreaks(Value::OwnedString(std::string(64, 'x')));
    // The argument and r are both gone after this block, so out alone must keep the text alive. At
    // 64 characters it exceeds the inline buffer of the common std::string implementations.
    out = r.value;
  }
  EXPECT_EQ(out.AsString(), std::string(64, 'x'));
  EXPECT_TRUE(out.Owner());
}

}  // namespace
}  // namespace transcarta
