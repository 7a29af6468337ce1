/*
 * Drives the escaper's context tracking with literal template text and checks where it ends up.
 * After starts from a fresh Context and hands the text to ContextAfterText piece by piece until
 * all of it is consumed, so its rows cover whole chains of transitions. The smaller tests call
 * Transition, NextJSCtx and IndexTagEnd directly, for starting contexts and edge cases that are
 * hard to pin down through a whole document. The long table compares contexts by their printed
 * form, so changing a printed name breaks the rows that mention it.
 */
#include "htmltemplate/escaper/transition.h"

#include <gtest/gtest.h>

#include <string>

#include "htmltemplate/escaper/transition_testing.h"

namespace htmltemplate {
namespace {

// Expected contexts, as escaping errors report them when a template ends
// there.
TEST(Transition, ContextAfterText) {
  // Neighbouring rows often differ by one token, which shows what that token changes. In an
  // onclick value, x leaves jsCtxDivOp because a slash after an operand divides; x/ leaves
  // jsCtxRegexp because the divisor may itself be a regexp. In a double-quoted href, nothing yet
  // is urlPartNone, a slash makes it urlPartPreQuery and a question mark urlPartQueryOrFrag.
  const struct {
    // The fields of want are state, delimiter, URL part, JS context, attribute, element and error,
    // in that order. Closing an attribute value resets its parts: href='x?y' ends with delimNone,
    // urlPartNone and attrNone, although the query had been reached inside the quotes. The element
    // outlives the attributes, as the script tag with type text/javascript shows, while type
    // text/plain ends as ordinary text with elementNone.
    std::string_view text, want;
  } cases[] = {
      {"", "{stateText delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"<!-- x -->", "{stateText delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"<!--", "{stateHTMLCmt delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"<!DOCTYPE html>", "{stateText delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"</script>", "{stateText delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"<a ", "{stateTag delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"<a b/c", "{stateAttrName delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"<a b=c d", "{stateAttrName delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"<a b=c d=", "{stateBeforeValue delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"<a href='x?y'", "{stateTag delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"<a href=\" ", "{stateURL delimDoubleQuote urlPartNone jsCtxRegexp attrURL elementNone <nil>}"},
      {"<a href=\"", "{stateURL delimDoubleQuote urlPartNone jsCtxRegexp attrURL elementNone <nil>}"},
      {"<a href=\"/", "{stateURL delimDoubleQuote urlPartPreQuery jsCtxRegexp attrURL elementNone <nil>}"},
      {"<a href=\"?", "{stateURL delimDoubleQuote urlPartQueryOrFrag jsCtxRegexp attrURL elementNone <nil>}"},
      {"<a href=\"x\">", "{stateText delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"<a href=x", "{stateURL delimSpaceOrTagEnd urlPartPreQuery jsCtxRegexp attrURL elementNone <nil>}"},
      {"<a href=x?y ", "{stateTag delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"<a onclick=\"", "{stateJS delimDoubleQuote urlPartNone jsCtxRegexp attrScript elementNone <nil>}"},
      {"<a onclick=\"&quot;", "{stateJSDqStr delimDoubleQuote urlPartNone jsCtxRegexp attrScript elementNone <nil>}"},
      {"<a onclick=\"'", "{stateJSSqStr delimDoubleQuote urlPartNone jsCtxRegexp attrScript elementNone <nil>}"},
      {"<a onclick=\"return ", "{stateJS delimDoubleQuote urlPartNone jsCtxRegexp attrScript elementNone <nil>}"},
      {"<a onclick=\"x = 42.", "{stateJS delimDoubleQuote urlPartNone jsCtxDivOp attrScript elementNone <nil>}"},
      {"<a onclick=\"x = a++ ", "{stateJS delimDoubleQuote urlPartNone jsCtxDivOp attrScript elementNone <nil>}"},
      {"<a onclick=\"x", "{stateJS delimDoubleQuote urlPartNone jsCtxDivOp attrScript elementNone <nil>}"},
      {"<a onclick=\"x/", "{stateJS delimDoubleQuote urlPartNone jsCtxRegexp attrScript elementNone <nil>}"},
      {"<a style='url(", "{stateCSSURL delimSingleQuote urlPartNone jsCtxRegexp attrStyle elementNone <nil>}"},
      {"<a style=\"", "{stateCSS delimDoubleQuote urlPartNone jsCtxRegexp attrStyle elementNone <nil>}"},
      {"<a style=\"color:&quot;",
       "{stateCSSDqStr delimDoubleQuote urlPartNone jsCtxRegexp attrStyle elementNone <nil>}"},
      {"<a style=\"x:'", "{stateCSSSqStr delimDoubleQuote urlPartNone jsCtxRegexp attrStyle elementNone <nil>}"},
      {"<a title ", "{stateAfterName delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"<a title", "{stateAttrName delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"<a title=", "{stateBeforeValue delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"<a title='", "{stateAttr delimSingleQuote urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"<a title=\"", "{stateAttr delimDoubleQuote urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"<a title=\"x\" ", "{stateTag delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"<a title=x", "{stateAttr delimSpaceOrTagEnd urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"<a", "{stateTag delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"<img srcset=\"", "{stateSrcset delimDoubleQuote urlPartNone jsCtxRegexp attrSrcset elementNone <nil>}"},
      {"<img srcset=\"a?b",
       "{stateSrcset delimDoubleQuote urlPartQueryOrFrag jsCtxRegexp attrSrcset elementNone <nil>}"},
      {"<p><b>", "{stateText delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"<script type=\"module\">", "{stateJS delimNone urlPartNone jsCtxRegexp attrNone elementScript <nil>}"},
      {"<script type=\"text/javascript\" ",
       "{stateTag delimNone urlPartNone jsCtxRegexp attrNone elementScript <nil>}"},
      {"<script type=\"text/plain\">", "{stateText delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"<script type=module>", "{stateJS delimNone urlPartNone jsCtxRegexp attrNone elementScript <nil>}"},
      {"<script>", "{stateJS delimNone urlPartNone jsCtxRegexp attrNone elementScript <nil>}"},
      {"<script>'", "{stateJSSqStr delimNone urlPartNone jsCtxRegexp attrNone elementScript <nil>}"},
      {"<script>/* a */", "{stateJS delimNone urlPartNone jsCtxRegexp attrNone elementScript <nil>}"},
      {"<script>/*", "{stateJSBlockCmt delimNone urlPartNone jsCtxRegexp attrNone elementScript <nil>}"},
      {"<script>// a\u2028", "{stateJS delimNone urlPartNone jsCtxRegexp attrNone elementScript <nil>}"},
      {"<script>//", "{stateJSLineCmt delimNone urlPartNone jsCtxRegexp attrNone elementScript <nil>}"},
      {"<script>/re", "{stateJSRegexp delimNone urlPartNone jsCtxRegexp attrNone elementScript <nil>}"},
      {"<script>\"", "{stateJSDqStr delimNone urlPartNone jsCtxRegexp attrNone elementScript <nil>}"},
      {"<script>x = 'a'", "{stateJS delimNone urlPartNone jsCtxDivOp attrNone elementScript <nil>}"},
      {"<script>x = /a[/]b/", "{stateJS delimNone urlPartNone jsCtxDivOp attrNone elementScript <nil>}"},
      {"<script>x = 1; //c\n", "{stateJS delimNone urlPartNone jsCtxRegexp attrNone elementScript <nil>}"},
      {"<script>x = `a", "{stateJSBqStr delimNone urlPartNone jsCtxRegexp attrNone elementScript <nil>}"},
      {"<script>x = `a`", "{stateJS delimNone urlPartNone jsCtxDivOp attrNone elementScript <nil>}"},
      {"<script>x", "{stateJS delimNone urlPartNone jsCtxDivOp attrNone elementScript <nil>}"},
      {"<script>x/", "{stateJS delimNone urlPartNone jsCtxRegexp attrNone elementScript <nil>}"},
      {"<style>", "{stateCSS delimNone urlPartNone jsCtxRegexp attrNone elementStyle <nil>}"},
      {"<style>/*", "{stateCSSBlockCmt delimNone urlPartNone jsCtxRegexp attrNone elementStyle <nil>}"},
      {"<style>//", "{stateCSSLineCmt delimNone urlPartNone jsCtxRegexp attrNone elementStyle <nil>}"},
      {"<style>p{color:\"", "{stateCSSDqStr delimNone urlPartNone jsCtxRegexp attrNone elementStyle <nil>}"},
      {"<style>p{content:'a'}", "{stateCSS delimNone urlPartNone jsCtxRegexp attrNone elementStyle <nil>}"},
      {"<style>p{x:'a?b", "{stateCSSSqStr delimNone urlPartQueryOrFrag jsCtxRegexp attrNone elementStyle <nil>}"},
      {"<style>p{x:url( '", "{stateCSSSqURL delimNone urlPartNone jsCtxRegexp attrNone elementStyle <nil>}"},
      {"<style>p{x:url(", "{stateCSSURL delimNone urlPartNone jsCtxRegexp attrNone elementStyle <nil>}"},
      {"<style>p{x:url(\"", "{stateCSSDqURL delimNone urlPartNone jsCtxRegexp attrNone elementStyle <nil>}"},
      {"<style>p{x:url(a)", "{stateCSS delimNone urlPartNone jsCtxRegexp attrNone elementStyle <nil>}"},
      {"<style>p{x:url(a?b", "{stateCSSURL delimNone urlPartQueryOrFrag jsCtxRegexp attrNone elementStyle <nil>}"},
      {"<textarea>", "{stateRCDATA delimNone urlPartNone jsCtxRegexp attrNone elementTextarea <nil>}"},
      {"<textarea></textarea>", "{stateText delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"<title>a</title >", "{stateText delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}"},
      {"<title>x", "{stateRCDATA delimNone urlPartNone jsCtxRegexp attrNone elementTitle <nil>}"},
  };
  // After loops until the text is empty, so a step that keeps consuming nothing shows up as a
  // hanging test, not as a failed row. A mismatch does not stop the loop; the printed text tells
  // which row it was.
  for (const auto& c : cases) EXPECT_EQ(After(c.text).ToString(), c.want) << c.text;
}

TEST(Transition, Errors) {
  // The first six texts hold a byte that is not allowed where it stands inside a tag. The last
  // three are errors only because the text ends in the middle of an escape or a charset. Merely
  // being inside a token is fine: an open string or the unfinished regexp /re is an ordinary state
  // in the table above, but /[a is not, since the open charset cannot be carried over in the
  // context.
  const std::string_view cases[] = {
      "<a \"x",           // quote in an attribute name
      "<a b<c",           // '<' in an attribute name
      "<a =x",            // '=' without a name
      "<a title=x'y",     // quote in an unquoted value
      "<a title=x=y",     // '=' in an unquoted value
      "<a title=x`y",     // '`' in an unquoted value
      "<script>'a\\",     // escape cut off in a string
      "<script>/[a",      // open regexp charset
      "<style>p{x:'a\\",  // escape cut off in a CSS string
  };
  for (std::string_view text : cases) {
    // If a failing step leaves text over, After feeds it on from the error context, so the error
    // has to survive until the end to be seen here.
    Context c = After(text);
    EXPECT_EQ(c.state, State::kError) << text;
    // ASSERT, because the next line dereferences err. A failure here leaves the whole test, so the
    // later texts and the checks after the loop are then not run.
    ASSERT_TRUE(c.err) << text;
    EXPECT_FALSE(c.err->description.empty()) << text;
  }
  // The slash after a branch that disagrees on what precedes it.
  Context unknown;
  // After cannot produce this start, as it begins from a fresh Context, so the state is set by
  // hand and passed to Transition.
  unknown.state = State::kJS;
  unknown.js_ctx = JsCtx::kUnknown;
  // The first slash could open a regexp or divide, and nothing before it in the text decides
  // which, so the only possible answer is an error.
  EXPECT_EQ(Transition(unknown, "/x/").ctx.state, State::kError);
  // Here the 1 comes before the slash and settles the question: it turns the unknown context into
  // kDivOp, the slash divides, and the state stays kJS. An unknown context is thus harmless until
  // a slash depends on it.
  EXPECT_EQ(Transition(unknown, " 1/x").ctx.state, State::kJS);
}

TEST(Transition, NextJSCtx) {
  // The last token decides, with trailing space skipped, including \v and U+2028 (the bytes E2 80
  // A8). Runs of + or - are judged by parity: a++ is a finished operand, so a slash divides, while
  // a+++ reads as a++ followed by a binary +, so a slash starts a regexp. A dot belongs to the
  // number in 42. but is an operator in a.
  const struct {
    std::string_view text;
    // Words are compared whole: return and in are keywords that expect an expression, while
    // xreturn and $in are plain identifiers and so operands. A closing brace counts as the end of
    // a block, giving kRegexp, unlike the closing parenthesis and bracket.
    JsCtx want;
  } cases[] = {
      {"x", JsCtx::kDivOp},       {"x ", JsCtx::kDivOp},      {"x\xE2\x80\xA8", JsCtx::kDivOp},
      {"1", JsCtx::kDivOp},       {"42.", JsCtx::kDivOp},     {"a.", JsCtx::kRegexp},
      {".", JsCtx::kRegexp},      {"a+", JsCtx::kRegexp},     {"a++", JsCtx::kDivOp},
      {"a+++", JsCtx::kRegexp},   {"--", JsCtx::kDivOp},      {"(", JsCtx::kRegexp},
      {")", JsCtx::kDivOp},       {"]", JsCtx::kDivOp},       {"}", JsCtx::kRegexp},
      {"return", JsCtx::kRegexp}, {"xreturn", JsCtx::kDivOp}, {"typeof", JsCtx::kRegexp},
      {"in", JsCtx::kRegexp},     {"$in", JsCtx::kDivOp},     {"a\v", JsCtx::kDivOp},
      {"=", JsCtx::kRegexp},      {"!", JsCtx::kRegexp},      {"?", JsCtx::kRegexp},
  };
  // No row wants kUnknown, so passing it as the preceding context proves that each answer comes
  // from the text alone.
  for (const auto& c : cases) EXPECT_EQ(NextJSCtx(c.text, JsCtx::kUnknown), c.want) << c.text;
  // Text without a token leaves the preceding context as it was. Falling back to kRegexp here
  // would hide the disagreement between branches that Transition has to report.
  EXPECT_EQ(NextJSCtx(" \t\n", JsCtx::kUnknown), JsCtx::kUnknown);
  // kDivOp is used since a fresh context holds kRegexp, so a result reset to the default would be
  // noticed.
  EXPECT_EQ(NextJSCtx("", JsCtx::kDivOp), JsCtx::kDivOp);
}

// The result is the offset of the '<' that opens the end tag, or npos when there is none.
TEST(Transition, IndexTagEnd) {
  EXPECT_EQ(IndexTagEnd("a</script>", "script"), 1u);
  // Letter case is ignored, and a space may follow the name.
  EXPECT_EQ(IndexTagEnd("a</SCRIPT >", "script"), 1u);
  // The first candidate only starts with the name and must be passed over. It is 10 bytes long, so
  // the real end tag begins at offset 10; there a slash ends the name.
  EXPECT_EQ(IndexTagEnd("</scriptx></script/>", "script"), 10u);
  // With nothing after the name it is not yet known to be complete, as an x could follow, so this
  // does not count as an end tag.
  EXPECT_EQ(IndexTagEnd("a</script", "script"), std::string_view::npos);
  // Text that stops within the name is no match either, and the comparison must not run past its
  // end.
  EXPECT_EQ(IndexTagEnd("</scr", "script"), std::string_view::npos);
}

}  // namespace
}  // namespace htmltemplate
