/*
 * Runs small templates from text to output and compares the bytes written and the errors with
 * expected ones. Two record types are described to the platform by hand, so that templates can
 * reach their fields, methods and an embedded record. Many tests go through one helper that builds
 * a fresh template, registers functions, parses and executes. Those that need several parses,
 * repeated executions, limits or a failing writer drive the template directly. The groups cover
 * record access, the API's rules on order and errors, and limits on nesting, recursion and steps.
 */
#include "htmltemplate/template.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "htmltemplate/language/exec.h"
#include "htmltemplate/language/template_parser.h"
#include "htmltemplate/template_testing.h"
#include "platform/dyn.h"
#include "util/large_stack.h"

namespace {

struct Item {
  std::string name;
  int count = 0;
};

// Covers the kinds of member a template can meet: an embedded record, plain text, a list of
// records, a list of pointers, a map and a hidden field.
struct Page {
  Item main;  // embedded
  std::string title;
  std::vector<Item> items;
  std::vector<Item*> refs;
  std::map<std::string, std::string> tags;
  std::string secret;
};

}  // namespace

namespace platform {
template <>
struct Describe<Item> {
  static const Type* Get() {
    static const Field fields[] = {
        {.name = "Name", .get = &GetMember<&Item::name>},
        {.name = "Count", .get = &GetMember<&Item::count>},
    };
    // The parameter lists are static because the method table refers to them and the returned Type
    // outlives this call.
    static constexpr const Type* kTimesParams[] = {&kIntType};
    static constexpr const Type* kFailParams[] = {&kStringType};
    static const Method methods[] = {
        {.name = "Times",
         .params = kTimesParams,
         .result = &kIntType,
         .call =
             [](const Value& self, std::span<const Value> args) {
               // Multiplies the receiver's count, so a result shows which record was used: count 3
               // with argument 4 gives 12.
               return CallResult{Value::Int(self.As<Item>()->count * args[0].AsInt()), {}};
             }},
        {.name = "Check",
         .params = kFailParams,
         .result = &kStringType,
         .returns_error = true,
         .call =
             [](const Value& self, std::span<const Value> args) {
               // Succeeds only for the receiver's own name; any other argument takes the error
               // path, so one method serves both the success and the failure cases.
               if (args[0].AsString() == self.As<Item>()->name) return CallResult{Value::String("ok"), {}};
               return CallResult{Value(), util::Error::New("not " + std::string(args[0].AsString()))};
             }},
    };
    static const Type t{.kind = Kind::kRecord, .name = "test.Item", .fields = fields, .methods = methods};
    return &t;
  }
};
// Item is marked embedded, which lets templates write .Name or .Times on a Page directly. The
// field secret is described but hidden, so that naming it gives its own error and not that of an
// unknown field.
template <>
struct Describe<Page> {
  static const Type* Get() {
    static const Field fields[] = {
        {.name = "Item", .embedded = true, .get = &GetMember<&Page::main>},
        {.name = "Title", .get = &GetMember<&Page::title>},
        {.name = "Items", .get = &GetMember<&Page::items>},
        {.name = "Refs", .get = &GetMember<&Page::refs>},
        {.name = "Tags", .get = &GetMember<&Page::tags>},
        {.name = "secret", .hidden = true, .get = &GetMember<&Page::secret>},
    };
    static const Type t{.kind = Kind::kRecord, .name = "test.Page", .fields = fields};
    return &t;
  }
};
}  // namespace platform

namespace htmltemplate {
namespace {

using platform::Value;

// After a parse error exec and out stay empty. After an execution error out holds what was written
// before the failure.
struct Outcome {
  util::Error parse;
  util::Error exec;
  std::string out;
};

// Builds a new family on each call, so no escaping result or executed flag carries over from one
// case to the next. Functions go in before the parse because the parser checks their names.
Outcome RunText(std::string_view text, const Value& data, const FuncMap& funcs = {}) {
  Outcome o;
  Template t("t");
  t.Funcs(funcs);
  o.parse = t.Parse(text);
  if (o.parse) return o;
  util::StringWriter w(&o.out);
  o.exec = t.Execute(w, data);
  return o;
}

Page MakePage() {
  Page p{{"main", 3}, "Title <1>", {{"a", 1}, {"b", 2}}, {}, {{"k", "v"}}, "hush"};
  // Points into the buffer of p.items. Returning p keeps that buffer, whether the return is elided
  // or moves, but a copied Page would still point at the items of its source.
  p.refs = {&p.items[1]};
  return p;
}

// The executor remembers where a name was found on a record type; a promoted
// field must still be read from each record's own embedded record.
TEST(TemplateRecords, PromotedFieldsOfEachRecordInARange) {
  // Three records of one type with different embedded values: a lookup that remembered the first
  // record's embedded address would print main3 three times.
  std::vector<Page> pages = {MakePage(), MakePage(), MakePage()};
  pages[1].main = {"other", 7};
  pages[2].main = {"third", 9};
  Outcome o = RunText("{{range .}}{{.Name}}{{.Count}}/{{.Item.Name}};{{end}}", platform::ValueOf(pages));
  EXPECT_FALSE(o.exec) << o.exec.Text();
  EXPECT_EQ(o.out, "main3/main;other7/other;third9/third;");
}

// One field node meets records of several types, a promoted field and a
// map in turn: each is read from its own receiver.
TEST(TemplateRecords, OneFieldNodeOverChangingReceivers) {
  Item a{"a<", 1};
  Item b{"b", 2};
  Page page = MakePage();
  std::map<std::string, std::string> map{{"Name", "m"}};
  // The order matters: the same type twice in a row, then a change to a promoted field, back to a
  // direct one, to a map key, and back again.
  std::vector<Value> values = {platform::ValueOf(a), platform::ValueOf(a),   platform::ValueOf(page),
                               platform::ValueOf(b), platform::ValueOf(map), platform::ValueOf(b)};
  Outcome o = RunText("{{range .}}{{.Name}};{{end}}", platform::ValueOf(values));
  EXPECT_FALSE(o.exec) << o.exec.Text();
  EXPECT_EQ(o.out, "a&lt;;a&lt;;main;b;m;b;");
  // The dash appears only where .Count is false or absent. The records have counts 1, 1, 3, 2 and
  // 2, so the map, which has no such key, is the one value that prints it.
  o = RunText("{{range .}}{{with .Name}}[{{.}}]{{end}}{{if .Count}}{{else}}-{{end}}{{end}}", platform::ValueOf(values));
  EXPECT_FALSE(o.exec) << o.exec.Text();
  EXPECT_EQ(o.out, "[a&lt;][a&lt;][main][b][m]-[b]");
}

// One method call meets records whose type has the method, a record that
// promotes it from an embedded one, and a nil reference last: each calls its
// own receiver's method, and the nil one fails as it does on its own.
TEST(TemplateRecords, OneMethodNodeOverChangingReceivers) {
  Item a{"a", 1};
  Item b{"b", 2};
  Page page = MakePage();
  std::vector<Value> values = {platform::ValueOf(a), platform::ValueOf(page), platform::ValueOf(b),
                               platform::ValueOf(a)};
  Outcome o = RunText("{{range .}}{{.Times 2}};{{end}}", platform::ValueOf(values));
  EXPECT_FALSE(o.exec) << o.exec.Text();
  // Counts 1, 3, 2 and 1 are doubled; the 6 comes from the record embedded in the page.
  EXPECT_EQ(o.out, "2;6;4;2;");

  std::vector<Item*> refs = {&a, &b, nullptr};
  std::vector<Item*> nil_only = {nullptr};
  // Both runs share this text, so the position inside the two error messages is the same and the
  // full texts can be compared.
  const char* text = "{{range .}}{{.Times 2}};{{end}}";
  Outcome after = RunText(text, platform::ValueOf(refs));
  Outcome alone = RunText(text, platform::ValueOf(nil_only));
  // The two valid references have already been written when the nil one fails.
  EXPECT_EQ(after.out, "2;4;");
  ASSERT_TRUE(alone.exec);
  ASSERT_TRUE(after.exec);
  EXPECT_EQ(after.exec.Text(), alone.exec.Text());
}

// Each row renders the same page. Literal text and values land in HTML text, so angle brackets and
// quotes coming from values are expected as entities, as in the output of printf for a missing
// key.
TEST(TemplateRecords, FieldsMethodsAndPromotion) {
  Page p = MakePage();
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"{{.Title}}", "Title &lt;1&gt;"},
      {"{{.Name}}/{{.Item.Name}}", "main/main"},  // promoted from the embedded record
      {"{{range .Items}}{{.Name}}{{.Count}};{{end}}", "a1;b2;"},
      {"{{.Times 4}}", "12"},  // untyped constant converts to the int parameter
      {"{{(index .Items 1).Times 5}}", "10"},
      {"{{range .Refs}}{{.Name}}{{end}}", "b"},  // through a pointer
      {"{{.Check \"main\"}}", "ok"},
      {"{{with .Items}}{{len .}}{{end}}", "2"},
      // A missing key of a typed map is no value as a field, its zero value through index.
      {"{{printf \"%q\" .Tags.nope}}|{{printf \"%q\" (index .Tags \"nope\")}}|{{.Tags.k}}|{{.Tags.nope.x}}|",
       "%!q(&lt;nil&gt;)|&#34;&#34;|v||"},
  };
  // These checks do not stop the test, so one wrong row does not hide the results of the rows
  // after it.
  for (const Case& c : cases) {
    Outcome o = RunText(c.text, platform::ValueOf(p));
    EXPECT_FALSE(o.parse) << c.text << ": " << o.parse.Text();
    EXPECT_FALSE(o.exec) << c.text << ": " << o.exec.Text();
    EXPECT_EQ(o.out, c.want) << c.text;
  }
}

// Rows that parse but fail when run. Text before the failing action stays in the output and text
// after it is not reached: the first row writes a, then fails, and b is missing.
TEST(TemplateRecords, ExecutionErrors) {
  Page p = MakePage();
  struct Case {
    const char* text;
    const char* want_in_error;
    const char* want_out;
  } cases[] = {
      {"a{{.Check \"x\"}}b", "error calling Check: not x", "a"},
      {"{{.secret}}", "secret is an unexported field of struct type test.Page", ""},
      {"{{.Nope}}", "can't evaluate field Nope in type test.Page", ""},
      {"{{.Times \"x\"}}", "expected integer; found \"x\"", ""},
      {"{{.Times 1.5}}", "expected integer; found 1.5", ""},
      {"{{.Times}}", "wrong number of args for Times: want 1 got 0", ""},
      {"{{.Title 1}}", "Title has arguments but cannot be invoked as function", ""},
      {"{{.Times .Title}}", "wrong type for value; expected int; got string", ""},
  };
  for (const Case& c : cases) {
    Outcome o = RunText(c.text, platform::ValueOf(p));
    ASSERT_FALSE(o.parse) << c.text << ": " << o.parse.Text();
    ASSERT_TRUE(o.exec) << c.text;
    // Searches for a part of the message because the full text also carries the template's name
    // and the position.
    EXPECT_NE(o.exec.Text().find(c.want_in_error), std::string_view::npos) << c.text << ": " << o.exec.Text();
    EXPECT_EQ(o.out, c.want_out) << c.text;
  }
}

TEST(TemplateRecords, FieldTextIsNotCopied) {
  Page p = MakePage();
  Value v = platform::ValueOf(p).FieldValue("Title");
  // Compares addresses, not contents: the value views the text inside p, so p has to live as long
  // as v is read.
  EXPECT_EQ(v.AsString().data(), p.title.data());
}

TEST(TemplateApi, ErrorTextsCarryNameAndLine) {
  Outcome o = RunText("a\nb\n{{nope 1}}", Value());
  ASSERT_TRUE(o.parse);
  EXPECT_EQ(o.parse.Text(), "template: t:3: function \"nope\" not defined");

  o = RunText("a\n  {{.x.y}}", platform::Value::Int(1));
  ASSERT_TRUE(o.exec);
  // The first 32 characters end just after the a of "at", so this pins name, line, column and
  // executing template and leaves the rest of the message to other tests.
  EXPECT_EQ(o.exec.Text().substr(0, 32), "template: t:2:6: executing \"t\" a");
}

TEST(TemplateApi, ParseAddsTemplatesAndLookupFindsThem) {
  Template t("main");
  // A call to a template that is not defined yet parses; the name is needed only at execution, so
  // a later Parse may supply it.
  ASSERT_FALSE(t.Parse("[{{template \"part\" .}}]"));
  EXPECT_FALSE(TemplateTesting::Lookup(t, "part"));
  ASSERT_FALSE(t.Parse("{{define \"part\"}}one {{.}}{{end}}"));
  // A later, empty definition keeps the template; a main text is replaced.
  ASSERT_FALSE(t.Parse("{{define \"part\"}}{{end}}[{{template \"part\" .}}]"));
  std::optional<Template> part = TemplateTesting::Lookup(t, "part");
  ASSERT_TRUE(part);
  std::string out;
  util::StringWriter w(&out);
  // The handle from Lookup shares t's family, so this execution also closes t to parsing, which
  // the last check relies on.
  ASSERT_FALSE(part->Execute(w, Value::String("x")));
  EXPECT_EQ(out, "one x");
  out.clear();
  // The main template gets its own first escape pass here, after part has already been through
  // one, and must still call it with the new data.
  ASSERT_FALSE(t.Execute(w, Value::String("y")));
  EXPECT_EQ(out, "[one y]");
  // The family has been executed: no more parsing.
  EXPECT_TRUE(t.Parse("x"));
}

TEST(TemplateApi, FunctionsMustBeRegisteredBeforeParse) {
  static constexpr const platform::Type* kParams[] = {&platform::kStringType};
  FuncMap funcs = {
      {"shout",
       platform::Func{.name = "shout",
                      .params = kParams,
                      .result = &platform::kStringType,
                      .call = [](const platform::Func&, std::span<const Value> a) {
                        return platform::CallResult{Value::OwnedString(std::string(a[0].AsString()) + "!"), {}};
                      }}}};
  // Without the function registered, the same text that works below is refused by Parse itself.
  Template late("t");
  EXPECT_TRUE(late.Parse("{{shout \"a\"}}"));
  // A piped value is passed as the last argument, here the only one. The wrong argument type in
  // the third action is found at execution, so the first two results and the space after them
  // remain in the output.
  Outcome o = RunText("{{shout \"a\"}} {{\"b\" | shout}} {{shout 1}}", Value(), funcs);
  ASSERT_FALSE(o.parse);
  EXPECT_EQ(o.out, "a! b! ");
  ASSERT_TRUE(o.exec);
  EXPECT_NE(o.exec.Text().find("expected string; found 1"), std::string_view::npos);
}

TEST(TemplateApi, CallAndVariadicFunctions) {
  static constexpr const platform::Type* kStrings[] = {&platform::kStringType};
  // Static because the data map below holds its address; the same function is thus reached both by
  // name and as a value through call.
  static const platform::Func join{.name = "join",
                                   .params = kStrings,
                                   .variadic = true,
                                   .result = &platform::kStringType,
                                   .call = [](const platform::Func&, std::span<const Value> a) {
                                     std::string out;
                                     // A semicolon after every argument makes number and order
                                     // visible: no arguments give an empty text, and "c" piped
                                     // into join "d" gives d;c; because the piped value comes
                                     // last.
                                     for (const Value& v : a) out += std::string(v.AsString()) + ";";
                                     return platform::CallResult{Value::OwnedString(out), {}};
                                   }};
  FuncMap funcs = {{"join", join}};
  std::map<std::string, Value> data = {{"f", Value::FuncOf(&join)}};
  struct Case {
    const char* text;
    const char* want_out;
    const char* want_error;  // empty: success
  } cases[] = {
      {R"({{join}}|{{join "a" "b"}}|{{"c" | join "d"}})", "|a;b;|d;c;", ""},
      {R"({{call .f "x" "y"}})", "x;y;", ""},
      {"{{join 1}}", "", "expected string; found 1"},
      {"{{call .f 1}}", "", "arg 0: value has type int; should be string"},
      {"{{call .nope}}", "", "call of nil"},
  };
  for (const Case& c : cases) {
    Outcome o = RunText(c.text, platform::ValueOf(data), funcs);
    ASSERT_FALSE(o.parse) << c.text << ": " << o.parse.Text();
    EXPECT_EQ(o.out, c.want_out) << c.text;
    if (*c.want_error) {
      ASSERT_TRUE(o.exec) << c.text;
      EXPECT_NE(o.exec.Text().find(c.want_error), std::string_view::npos) << c.text << ": " << o.exec.Text();
    } else {
      EXPECT_FALSE(o.exec) << c.text << ": " << o.exec.Text();
    }
  }
}

// Builtins read variables where they are held; what they give back stays
// valid after the variable lets go of its value: an element of a map or list
// made during the run keeps that map or list alive.
TEST(TemplateApi, ValuesReadOutOfVariablesOutliveThem) {
  static const platform::Func fresh{
      .name = "fresh", .call = [](const platform::Func&, std::span<const Value>) {
        auto made = std::make_shared<platform::Dyn>(platform::DecodeJson(R"({"k":["x","yz"],"s":"text"})").value);
        Value view = platform::DynValue(*made);
        // The owning pointer shares ownership of made but points at the viewed object, so the
        // decoded tree lives exactly as long as some value derived from it does.
        return platform::CallResult{Value::Owned(view.type(), std::shared_ptr<const void>(made, view.Object())), {}};
      }};
  FuncMap funcs = {{"fresh", fresh}};
  // Setting $m to 0 drops the map while $l and $s still refer into it. The list then yields yz and
  // length 2, and the text yields 101, the byte value of e, and length 4. Setting $l to 0 at last
  // makes the condition false.
  Outcome o = RunText(
      "{{$m := fresh}}{{$l := index $m \"k\"}}{{$s := index $m \"s\"}}{{$m = 0}}"
      "{{index $l 1}} {{len $l}} {{eq (index $l 0) \"x\"}} {{$s}} {{index $s 1}} {{len $s}} {{if $l}}full{{end}}"
      "{{$l = 0}}{{if $l}}{{else}} gone{{end}}",
      Value(), funcs);
  EXPECT_FALSE(o.parse) << o.parse.Text();
  EXPECT_FALSE(o.exec) << o.exec.Text();
  EXPECT_EQ(o.out, "yz 2 true text 101 4 full gone");
}

TEST(TemplateApi, EscapingErrorFailsEveryExecutionBeforeWriting) {
  Template t("t");
  // The template syntax is complete, so Parse succeeds, but the text ends inside a quoted
  // attribute, which the escape pass rejects. The leading word would show up in the output if
  // anything were written before that pass.
  ASSERT_FALSE(t.Parse("text <a href=\"{{.}}"));
  std::string out;
  util::StringWriter w(&out);
  util::Error first = t.Execute(w, Value::String("x"));
  // Repeats the call to exercise the stored outcome instead of a new escape pass.
  util::Error second = t.Execute(w, Value::String("x"));
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
  EXPECT_EQ(out, "");
}

// A writer that fails after taking some bytes.
class FailingWriter : public util::Writer {
 public:
  util::Error WriteOut(std::string_view data) override {
    got_ += data.size();
    // The bytes are counted before the test, so got_ includes the piece that was refused; a total
    // of exactly 5000 still succeeds.
    return got_ > 5000 ? util::Error::New("disk full") : util::Error();
  }
  std::size_t got_ = 0;
};

TEST(TemplateApi, WriteFailureStopsExecution) {
  Template t("t");
  ASSERT_FALSE(t.Parse("{{range .}}0123456789{{end}}"));
  // A full run would write 100000 times 10 bytes, a million in all, far beyond the point of
  // failure.
  std::vector<int> many(100000);
  FailingWriter w;
  util::Error e = t.Execute(w, platform::ValueOf(many));
  ASSERT_TRUE(e);
  EXPECT_EQ(e.Text(), "disk full");
  // The bound lies well above 5000 because output may arrive in large pieces and the refused piece
  // is counted too.
  EXPECT_LT(w.got_, 20000u);  // stopped at the failure, not at the end
}

// The place each error text names is there as data too, with the
// description that follows it; the error keeps its one identity.
TEST(TemplateApi, ErrorsCarryTheirPlace) {
  // The rows fail at different stages: parsing, execution, execution inside a defined template,
  // and escaping. In the third the description names u, while the position still names t, the text
  // that was parsed.
  const struct {
    std::string_view text;
    std::string_view prefix;
    int line, column;  // -1: the text names no column
    std::string_view description;
  } cases[] = {
      {"a\nb\n{{nope 1}}", "template: ", 3, -1, "function \"nope\" not defined"},
      {"a\n  {{.x.y}}", "template: ", 2, 6, "executing \"t\" at <.x.y>: can't evaluate field x in type int"},
      {"{{define \"u\"}}\n{{.Q}}{{end}}{{template \"u\" 1}}", "template: ", 2, 2,
       "executing \"u\" at <.Q>: can't evaluate field Q in type int"},
      {"<a href=\"{{if .}}x{{else}}?{{end}}{{.}}\">", "html/template:", 1, 36,
       "{{.}} appears in an ambiguous context within a URL"},
  };
  for (const auto& c : cases) {
    Template t("t");
    TemplateError err = t.Parse(c.text);
    std::string out;
    util::StringWriter w(&out);
    // Executes only after a clean parse, so that a parse error is not overwritten by a later one.
    if (!err) err = t.Execute(w, platform::Value::Int(1));
    ASSERT_TRUE(err) << c.text;
    EXPECT_EQ(err.Position().name, "t") << err.Text();
    EXPECT_EQ(err.Position().line, c.line) << err.Text();
    EXPECT_EQ(err.Position().column, c.column) << err.Text();
    EXPECT_EQ(err.Description(), c.description) << err.Text();
    // Rebuilds the whole message from its parts, so the data and the text cannot drift apart. The
    // escaping prefix has no space after its colon, which is why each row states its own.
    EXPECT_EQ(err.Text(), std::string(c.prefix) + err.Position().Text() + ": " + std::string(c.description));
    util::Error plain = err;
    EXPECT_EQ(plain, err.error());
  }
  // A failure of the writer names no place.
  Template t("t");
  ASSERT_FALSE(t.Parse("{{range .}}0123456789{{end}}"));
  // A thousand elements of 10 bytes make 10000, enough to pass the writer's 5000.
  std::vector<int> many(1000);
  FailingWriter w;
  TemplateError e = t.Execute(w, platform::ValueOf(many));
  ASSERT_TRUE(e);
  EXPECT_EQ(e.Position().name, "");
  EXPECT_EQ(e.Description(), "disk full");
}

TEST(TemplateLimits, DeepNestingParsesAndRuns) {
  // Three shapes of 5000 levels each: parentheses in one expression, nested blocks that each need
  // an end, and an else-if chain that a single end closes.
  std::string parens = std::string(5000, '(') + "1" + std::string(5000, ')');
  std::string ifs;
  for (int i = 0; i < 5000; ++i) ifs += "{{if 1}}";
  ifs += "x";
  for (int i = 0; i < 5000; ++i) ifs += "{{end}}";
  std::string else_ifs = "{{if 0}}";
  for (int i = 0; i < 5000; ++i) else_ifs += "{{else if 0}}";
  else_ifs += "{{else}}y{{end}}";
  struct Case {
    std::string text, want;
  };
  for (const Case& c : {Case{"{{" + parens + "}}", "1"}, Case{ifs, "x"}, Case{else_ifs, "y"}}) {
    // As in the program, deep templates run on a large stack.
    Outcome o;
    // The template is local to RunText, so parsing, execution and the template's destruction all
    // happen on the large stack. Only the outcome leaves it, through the captured reference.
    util::RunOnLargeStack([&] { o = RunText(c.text, Value()); });
    EXPECT_FALSE(o.parse) << o.parse.Text();
    EXPECT_FALSE(o.exec) << o.exec.Text();
    EXPECT_EQ(o.out, c.want);
  }
}

TEST(TemplateLimits, NestingBeyondTheStackIsAParseError) {
  // Far deeper than the stack of a test's thread holds: a clean parse error.
  std::string parens = std::string(3000000, '(') + "1" + std::string(3000000, ')');
  // Calls the parser directly, since the error has to come from it before any template is stored.
  auto r = Parse("t", "{{" + parens + "}}", {});
  ASSERT_TRUE(r.err);
  EXPECT_NE(r.err.Text().find("max nesting depth exceeded"), std::string_view::npos) << r.err.Text();
}

TEST(TemplateLimits, EndlessRecursionIsAnExecutionError) {
  // The template writes x before it calls itself and has no condition to stop it, so some output
  // must exist when the depth limit ends the run.
  Outcome o = RunText("{{define \"r\"}}x{{template \"r\" .}}{{end}}{{template \"r\" .}}", Value::Int(1));
  ASSERT_FALSE(o.parse);
  ASSERT_TRUE(o.exec);
  EXPECT_NE(o.exec.Text().find("exceeded maximum template depth"), std::string_view::npos) << o.exec.Text();
  EXPECT_FALSE(o.out.empty());
}

TEST(TemplateLimits, StepLimitStopsLongLoops) {
  Template t("t");
  t.LimitSteps(10000);
  // $ is the root data, so all three ranges walk the same 100 elements: 1000000 inner iterations
  // if nothing stopped them.
  ASSERT_FALSE(t.Parse(R"({{range .}}{{range $}}{{range $}}x{{end}}{{end}}{{end}})"));
  std::vector<int> list(100);
  std::string out;
  util::StringWriter w(&out);
  util::Error e = t.Execute(w, platform::ValueOf(list));
  ASSERT_TRUE(e);
  EXPECT_NE(e.Text().find("execution step limit reached"), std::string_view::npos) << e.Text();
  // Each x written is itself a walked node, so with 10000 steps shared with the ranges the output
  // must stay below 10000 bytes.
  EXPECT_LT(out.size(), 10000u);
}

}  // namespace
}  // namespace htmltemplate
