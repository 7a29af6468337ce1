/*
 * Checks how Value describes, reads and keeps alive C++ data, using two sample records. Their
 * Describe specializations stand ahead of the tests because a specialization must be declared
 * before the first use that would instantiate the template. The tests wrap a record, pointer or
 * container, walk into its fields, elements and map entries, and compare the kinds, type names and
 * texts that come back. The lifetime tests share one pattern: derive a value, drop its source,
 * then read the derived one.
 */
#include "platform/value.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Inner {
  std::string code;
  int count = 0;
};
struct Outer {
  Inner inner;
  std::string name;
  std::vector<Inner> items;
  std::vector<Inner*> refs;
  std::map<std::string, std::string> tags;
  std::string secret;
};

}  // namespace

namespace platform {
template <>
struct Describe<Inner> {
  // The tables are function-local statics, built on the first call and kept until exit, so each
  // call returns the same pointer and a value can go on referring to it.
  static const Type* Get() {
    static const Field fields[] = {
        {.name = "Code", .json_key = "code", .get = &GetMember<&Inner::code>},
        {.name = "Count", .get = &GetMember<&Inner::count>},
    };
    // The call reads self as an Inner, so a String reached through an Outer must be given the
    // embedded Inner as its receiver.
    static const Method methods[] = {
        {.name = "String",
         .result = &kStringType,
         .call =
             [](const Value& self, std::span<const Value>) {
               return CallResult{Value::OwnedString("<" + std::string(self.As<Inner>()->code) + ">"), {}};
             }},
    };
    static const Type t{.kind = Kind::kRecord, .name = "test.Inner", .fields = fields, .methods = methods};
    return &t;
  }
};
template <>
struct Describe<Outer> {
  static const Type* Get() {
    static const Field fields[] = {
        {.name = "Inner", .embedded = true, .get = &GetMember<&Outer::inner>},
        {.name = "Name", .get = &GetMember<&Outer::name>},
        {.name = "Items", .get = &GetMember<&Outer::items>},
        {.name = "Refs", .get = &GetMember<&Outer::refs>},
        {.name = "Tags", .get = &GetMember<&Outer::tags>},
        {.name = "secret", .hidden = true, .get = &GetMember<&Outer::secret>},
    };
    static const Type t{.kind = Kind::kRecord, .name = "test.Outer", .fields = fields};
    return &t;
  }
};
}  // namespace platform

namespace platform {
namespace {

TEST(ValueTest, ScalarsAndNames) {
  EXPECT_EQ(Value().kind(), Kind::kInvalid);
  EXPECT_EQ(Value::Nil().type()->name, "<nil>");
  EXPECT_EQ(Value::Int(3).AsInt(), 3);
  static constexpr Type kTemplateHTMLType{.kind = Kind::kString, .name = "template.HTML"};
  EXPECT_EQ(Value::Typed(&kTemplateHTMLType, "<b>").type()->name, "template.HTML");
  EXPECT_EQ(Value::Error("boom").kind(), Kind::kError);
  EXPECT_EQ(Value::Error("boom").AsString(), "boom");
}

TEST(ValueTest, RecordFieldsPromotionAndMethods) {
  Outer o{{"A1", 2}, "n", {{"x", 1}}, {}, {{"k", "v"}}, "s"};
  Value v = ValueOf(o);
  EXPECT_EQ(v.type()->name, "test.Outer");
  bool found = false;
  EXPECT_EQ(v.FieldValue("Name", &found).AsString(), "n");
  EXPECT_TRUE(found);
  EXPECT_EQ(v.FieldValue("Code").AsString(), "A1");  // promoted
  EXPECT_EQ(v.FieldValue("Count").AsInt(), 2);
  // found is still true from the Name lookup, so the false below shows that a miss writes it too.
  v.FieldValue("Nope", &found);
  EXPECT_FALSE(found);

  // The lookup starts at an Outer, but recv is filled with the embedded Inner that declares
  // String.
  Value recv;
  const Method* m = v.FindMethod("String", &recv);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(recv.type()->name, "test.Inner");
  std::string text;
  EXPECT_TRUE(v.AppendTextForm(&text));  // promoted String()
  EXPECT_EQ(text, "<A1>");

  Value items = v.FieldValue("Items");
  EXPECT_EQ(items.type()->name, "[]test.Inner");
  ASSERT_EQ(items.Len(), 1u);
  EXPECT_EQ(items.At(0).FieldValue("Code").AsString(), "x");
  EXPECT_FALSE(items.IsNilList());
  // A vector without elements reads as a nil list, yet its type name still shows the element type.
  Value refs = v.FieldValue("Refs");
  EXPECT_EQ(refs.type()->name, "[]*test.Inner");
  EXPECT_TRUE(refs.IsNilList());

  Value tags = v.FieldValue("Tags");
  EXPECT_EQ(tags.type()->name, "map[string]string");
  EXPECT_EQ(tags.Get("k").AsString(), "v");
  // A missing key in a map of strings gives an empty string value, not an invalid one, so only
  // found tells it from a key stored with empty text.
  Value missing = tags.Get("zz", &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(missing.kind(), Kind::kString);
  EXPECT_EQ(missing.AsString(), "");
}

TEST(ValueTest, PointersAndOwnedValues) {
  Inner in{"p", 1};
  Value p = ValueOf(&in);
  EXPECT_EQ(p.type()->name, "*test.Inner");
  EXPECT_TRUE(p.type()->pointer);
  EXPECT_EQ(p.FieldValue("Code").AsString(), "p");
  Inner* none = nullptr;
  EXPECT_EQ(ValueOf(none).kind(), Kind::kNil);
  EXPECT_EQ(ValueOf(none).type()->name, "*test.Inner");

  Value owned = Value::Make(std::vector<Inner>{{"o", 5}});
  Value elem = owned.At(0);
  // Leaves elem as the only holder of the vector; a bare pointer into the list would now dangle.
  owned = Value();
  // The element keeps the owned list alive.
  EXPECT_EQ(elem.FieldValue("Code").AsString(), "o");

  // An element of a view into an owned list keeps that list alive, though
  // not the view (under the sanitizers a lost keep-alive is a use after free).
  struct View {
    Value base;
  };
  // Length and element access are forwarded to base, so an element comes from base's list and not
  // from the View object. With elements_live_elsewhere set, viewed has a different owner from
  // view, and outlives it.
  static const Type kView{.kind = Kind::kList,
                          .name = "[]test.Inner",
                          .list_len = [](const void* l) { return static_cast<const View*>(l)->base.Len(); },
                          .list_at = [](const void* l, size_t i) { return static_cast<const View*>(l)->base.At(i); },
                          .elements_live_elsewhere = true};
  Value view = Value::Owned(&kView, std::make_shared<const View>(View{Value::Make(std::vector<Inner>{{"v", 6}})}));
  Value viewed = view.At(0);
  EXPECT_NE(viewed.Owner(), view.Owner());
  view = Value();
  EXPECT_EQ(viewed.FieldValue("Code").AsString(), "v");

  std::map<std::string, Value> dyn{{"a", Value::Int(1)}};
  Value m = ValueOf(dyn);
  EXPECT_EQ(m.type()->name, "map[string]interface {}");
  // The entries are Values of no fixed type, so a missing key gives an invalid value, unlike the
  // empty string from the string map.
  EXPECT_EQ(m.Get("missing").kind(), Kind::kInvalid);
  EXPECT_EQ(m.SortedKeys(), std::vector<std::string_view>{"a"});

  // A retyped text is the same bytes, kept alive by the copy alone.
  static const Type kNamed{.kind = Kind::kString, .name = "test.Named"};
  Value text = Value::TypedOwned(&kNamed, std::string(100, 'x'));
  // Taken while text is alive and later compared only as an address, to show that Retyped copied
  // no bytes.
  const char* bytes = text.AsString().data();
  Value plain = Value::Retyped(&kStringType, text);
  text = Value();
  EXPECT_EQ(plain.type(), &kStringType);
  EXPECT_EQ(plain.AsString().data(), bytes);
  EXPECT_EQ(plain.AsString(), std::string(100, 'x'));
}

// A short text held in the value travels with every copy, also through the
// helpers that derive one value from another; a longer one is owned.
TEST(ValueTest, ShortStringsLiveInTheValue) {
  // Held in an optional so that reset can end its life before the derived values are read; one
  // still pointing into source would dangle.
  std::optional<Value> source = Value::ShortString("2023-12-01");
  Value copy = *source;
  Value prefix = Value::Prefix(*source, 4);
  Value borrowed = Value::Borrow(*source);
  static const Type kNamed{.kind = Kind::kString, .name = "test.Named"};
  Value named = Value::Retyped(&kNamed, *source);
  source.reset();
  EXPECT_EQ(copy.type(), &kStringType);
  EXPECT_EQ(copy.AsString(), "2023-12-01");
  EXPECT_EQ(copy.Len(), 10u);
  EXPECT_EQ(prefix.AsString(), "2023");
  EXPECT_EQ(borrowed.AsString(), "2023-12-01");
  EXPECT_EQ(named.type(), &kNamed);
  EXPECT_EQ(named.AsString(), "2023-12-01");
  EXPECT_EQ(Value::Prefix(copy, 0).AsString(), "");

  EXPECT_EQ(Value::ShortString("").AsString(), "");
  // The limit is inclusive: kShortBytes bytes fit in the value and need no owner, while one byte
  // more gives the value an owner.
  const std::string most(Value::kShortBytes, 'y');
  EXPECT_EQ(Value::ShortString(most).AsString(), most);
  EXPECT_EQ(Value::ShortString(most).Owner(), nullptr);
  const std::string more(Value::kShortBytes + 1, 'z');
  Value owned = Value::ShortString(more);
  EXPECT_NE(owned.Owner(), nullptr);
  EXPECT_EQ(owned.AsString(), more);
}

}  // namespace
}  // namespace platform
