/*
 * Checks the printf builtin by handing CallBuiltin an argument array whose first element is the
 * format. One test compares a single plain string under many formats with Sprintf and looks at
 * where the result's bytes lie. The others pin exact output for other argument lists, and the
 * lifetime of a prefix that outlives its arguments.
 */
#include "htmltemplate/language/builtins.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fmt.h"

namespace htmltemplate {
namespace {

using platform::Value;

// printf of one string with %s or %.Ns hands back part of that string, not a
// copy; every call prints what Sprintf prints.
TEST(Printf, OneStringGivesTheSamePrefixAsPrinting) {
  // The fifth text is split in two because a, b and c are hex digits and would otherwise extend
  // the \xfe escape. The last is a three-byte UTF-8 sequence cut after two bytes.
  const std::vector<std::string> texts = {"",
                                          "2023-01-05",
                                          "ab",
                                          "\xc3\xa9t\xc3\xa9s",
                                          "\xff\xfe"
                                          "abc",
                                          "\xe2\x82"};
  const std::vector<std::string> formats = {"%s",  "%.4s",  "%.0s",   "%.1s",  "%.2s", "%.100s", "%.1000000s", "%.s",
                                            "%5s", "%-.2s", "%.4s%s", "x%.4s", "%%s",  "%.4v",   "%.4q",       "%.a4s"};
  for (const std::string& text : texts) {
    for (const std::string& format : formats) {
      SCOPED_TRACE("printf \"" + format + "\" of \"" + text + "\"");
      const Value args[] = {Value::String(format), Value::String(text)};
      platform::CallResult r = CallBuiltin(Builtin::kPrintf, args);
      ASSERT_FALSE(r.err);
      EXPECT_EQ(r.value.type(), &platform::kStringType);
      EXPECT_EQ(r.value.AsString(), platform::Sprintf(format, {Value::String(text)}));
      // Equal data pointers prove that the result views the caller's bytes; equal text alone would
      // also pass for a copy. Empty texts are left out, having no bytes to share.
      if ((format == "%s" || format == "%.4s") && !text.empty()) {
        EXPECT_EQ(r.value.AsString().data(), text.data());
      }
    }
  }
}

TEST(Printf, OtherArgumentsArePrinted) {
  static constexpr platform::Type kNamed{.kind = platform::Kind::kString, .name = "main.Name"};
  const Value named[] = {Value::String("%.2s"), Value::Typed(&kNamed, "abc")};
  EXPECT_EQ(CallBuiltin(Builtin::kPrintf, named).value.AsString(), "ab");
  const Value two[] = {Value::String("%s"), Value::String("a"), Value::String("b")};
  EXPECT_EQ(CallBuiltin(Builtin::kPrintf, two).value.AsString(), "a%!(EXTRA string=b)");
  // With no value to print, the precision of 3 does not shorten the "<nil>" notice.
  const Value none[] = {Value::String("%.3s"), Value()};
  EXPECT_EQ(CallBuiltin(Builtin::kPrintf, none).value.AsString(), "%!s(<nil>)");
  const Value many[] = {Value::String("%d%d%d%d%d%d"),
                        Value::Int(1),
                        Value::Int(2),
                        Value::Int(3),
                        Value::Int(4),
                        Value::Int(5),
                        Value::Int(6)};
  EXPECT_EQ(CallBuiltin(Builtin::kPrintf, many).value.AsString(), "123456");
}

// A prefix of an owned text keeps that text alive.
TEST(Printf, PrefixOfAnOwnedTextKeepsItAlive) {
  Value part;
  {
    const Value args[] = {Value::String("%.3s"), Value::OwnedString(std::string(100, 'x'))};
    part = CallBuiltin(Builtin::kPrintf, args).value;
  }
  EXPECT_EQ(part.AsString(), "xxx");
  // Bytes already freed might still read as "xxx", so the owner is checked as well.
  EXPECT_TRUE(part.Owner());
}

}  // namespace
}  // namespace htmltemplate
