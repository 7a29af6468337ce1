/*
 * Runs CheckTypes on short templates whose dot is a record holding a list with methods, and
 * compares the findings as text. The type functions describe Sheet, Rows and Row to the engine,
 * each through a static that outlives the pointers handed out. Check turns a template into lines
 * of "line:col: message", so the empty text means that nothing was found.
 */
#include "check/type_checker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "htmltemplate/template.h"

namespace check {
namespace {

// A sortable list as the engine sees one: Len and Less callable, Swap with
// no result.
struct Row {
  std::string name;
};
struct Sheet {
  std::vector<Row> rows;
};

const platform::Type* RowType() {
  static const platform::Field fields[] = {{.name = "Name", .get = &platform::GetMember<&Row::name>}};
  static const platform::Type t{.kind = platform::Kind::kRecord, .name = "main.Row", .fields = fields};
  return &t;
}

const platform::Type* RowsType() {
  static const platform::Type* const two_ints[] = {&platform::kIntType, &platform::kIntType};
  static const platform::Method methods[] = {
      {.name = "Len", .result = &platform::kIntType},
      {.name = "Less", .params = two_ints, .result = &platform::kBoolType},
      {.name = "Swap", .params = two_ints, .results = 0},
  };
  // Built in a lambda because the element type and the list callbacks are assigned after the
  // designated fields. The callbacks cast an untyped pointer, so a value of this type must point
  // to a std::vector<Row>, as the getter in SheetType does.
  static const platform::Type t = [] {
    platform::Type r{.kind = platform::Kind::kList, .name = "main.Rows", .methods = methods};
    r.elem = RowType();
    r.list_len = [](const void* l) { return static_cast<const std::vector<Row>*>(l)->size(); };
    r.list_at = [](const void* l, size_t i) {
      return platform::Value::Of(RowType(), &(*static_cast<const std::vector<Row>*>(l))[i]);
    };
    return r;
  }();
  return &t;
}

const platform::Type* SheetType() {
  static const platform::Field fields[] = {
      {.name = "Rows",
       .get = [](const void* s) { return platform::Value::Of(RowsType(), &static_cast<const Sheet*>(s)->rows); }}};
  static const platform::Type t{.kind = platform::Kind::kRecord, .name = "main.Sheet", .fields = fields};
  return &t;
}

std::string Check(const std::string& text) {
  // The root points at sheet and the model is built from the root, so the three are static, made
  // in this order and shared by later calls.
  static Sheet sheet{{Row{"a"}}};
  static const platform::Value root = platform::Value::Of(SheetType(), &sheet);
  static const TypeModel model(root);
  htmltemplate::Template t("t");
  // A parse error becomes the result, so a mistyped template can't pass for one without findings.
  if (util::Error e = t.Parse(text)) return std::string(e.Text());
  std::string out;
  for (const Finding& f : CheckTypes(t.Trees(), {}, "t", model))
    out += std::to_string(f.line) + ":" + std::to_string(f.col) + ": " + f.message + "\n";
  return out;
}

TEST(TypeCheckerTest, MethodsOfAList) {
  EXPECT_EQ(
      Check("{{.Rows.Len}}{{if .Rows.Less 0 1}}{{end}}{{if lt .Rows.Len 3}}{{end}}{{range .Rows}}{{.Name}}{{end}}"),
      "");
  // Columns count from 1 and name the '.' of the method: in "{{.Rows.Swap" that is the eighth
  // byte.
  EXPECT_EQ(Check("{{.Rows.Swap 0 1}}"), "1:8: can't call method/function \"Swap\" with 0 results\n");
  EXPECT_EQ(Check("{{.Rows.Swap}}"), "1:8: wrong number of args for Swap: want 2 got 0\n");
  EXPECT_EQ(Check("{{.Rows.Less 0}}"), "1:8: wrong number of args for Less: want 2 got 1\n");
  EXPECT_EQ(Check("{{.Rows.Less 0 \"a\"}}"), "1:16: expected integer; found \"a\"\n");
  EXPECT_EQ(Check("{{.Rows.Len.X}}"), "1:12: can't evaluate field X in type int\n");
}

}  // namespace
}  // namespace check
