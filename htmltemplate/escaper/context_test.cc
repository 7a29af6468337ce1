/*
 * Checks the names Mangle builds and the contexts Nudge moves to, for contexts that After gives
 * for short pieces of HTML.
 */
#include "htmltemplate/escaper/context.h"

#include <gtest/gtest.h>

#include "htmltemplate/escaper/transition_testing.h"

namespace htmltemplate {
namespace {

// The names of context-specific template copies, as execution errors show
// them.
TEST(Context, Mangle) {
  Context c;
  EXPECT_EQ(c.Mangle("t"), "t");
  // Only fields that differ from their defaults are appended, so jsCtxRegexp and elementNone do
  // not show here.
  c = After("<a href=\"?");
  EXPECT_EQ(c.Mangle("t"), "t$htmltemplate_stateURL_delimDoubleQuote_urlPartQueryOrFrag_attrURL");
  c = After("<script>x");
  EXPECT_EQ(c.Mangle("t"), "t$htmltemplate_stateJS_jsCtxDivOp_elementScript");
  c = After("<a onclick=");
  EXPECT_EQ(c.Mangle("t"), "t$htmltemplate_stateBeforeValue_attrScript");
}

TEST(Context, Nudge) {
  EXPECT_EQ(Nudge(After("<a ")).ToString(),
            "{stateAttrName delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}");
  // The pending value becomes an unquoted one: the script attribute selects stateJS, and attr goes
  // back to attrNone.
  EXPECT_EQ(Nudge(After("<a onclick=")).ToString(),
            "{stateJS delimSpaceOrTagEnd urlPartNone jsCtxRegexp attrNone elementNone <nil>}");
  EXPECT_EQ(Nudge(After("<a href ")).ToString(),
            "{stateAttrName delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}");
  EXPECT_EQ(Nudge(After("<b>")).ToString(), After("<b>").ToString());
}

}  // namespace
}  // namespace htmltemplate
