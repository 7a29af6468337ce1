/*
 * Turns template text into a PageTemplate and supplies the functions that text may call.
 * LoadTemplate reads the file and hands its text to ParseTemplate, which sets the function table
 * and the worker limit before it parses. The table is built once from MakeFunctions, which pairs
 * each callback with its parameter and result types. The callbacks index their arguments without
 * checking the count, so a callback and its parameter list have to change together.
 */
#include "transcarta/page_template.h"

#include <algorithm>
#include <array>

#include "deconstruct/edi_date.h"
#include "htmltemplate/escaper/content.h"
#include "platform/dyn.h"
#include "platform/html_escape.h"
#include "platform/json_writer.h"
#include "platform/layout.h"
#include "platform/time.h"
#include "platform/warn.h"
#include "transcarta/document/medical_group.h"
#include "transcarta/document/medication_prescription.h"
#include "transcarta/os_file.h"
#include "util/unexpected.h"
#include "util/worker_pool.h"

namespace transcarta {
namespace {

using platform::CallResult;
using platform::Func;
using platform::Type;
using platform::Value;

// An Includes list holding something other than text before the anchor.
const util::Error ErrIncludesNotText = util::Error::Fixed("Includes: list element is not a string");

CallResult MultiLine(const Func&, std::span<const Value> args) {
  return {Value::Bool(args[0].AsString().find('\n') != std::string_view::npos), {}};
}

// args[0] holds the date text, args[1] the layout it is read with and args[2] the layout it is
// written in. Text that does not parse gives "onbekend" with no error, so a bad date does not fail
// the call.
CallResult ReformatDate(const Func&, std::span<const Value> args) {
  util::Result<platform::Time> parsed = platform::ParseTime(args[1].AsString(), args[0].AsString());
  if (parsed.err) return {Value::String("onbekend"), {}};
  return {Value::OwnedString(parsed.value.Format(args[2].AsString())), {}};
}

// Joins the quantity and at most one marker with ", ": quantity "30" on a chronic record gives
// "30, chronisch", also when Continuous is set. An empty quantity on a continuous record gives
// "continue", with no leading comma.
CallResult YieldDosage(const Func&, std::span<const Value> args) {
  const auto* mp = args[0].As<document::MedicationPrescription>();
  // The quantity alone is passed on as the record's own text, when the
  // record is not kept alive by the value itself.
  if (!mp->Chronic && !mp->Continuous && !args[0].Owner()) return {Value::String(mp->Quantity.view()), {}};
  // A record that the value itself keeps alive is copied from even when no marker follows, since a
  // view of its text could outlast it.
  std::string out(mp->Quantity.view());
  auto add = [&out](std::string_view part) {
    if (!out.empty()) out += ", ";
    out += part;
  };
  if (mp->Chronic) add("chronisch");
  if (mp->Continuous && !mp->Chronic) add("continue");
  return {Value::OwnedString(std::move(out)), {}};
}

CallResult CalcTextareaHeightFunc(const Func&, std::span<const Value> args) {
  return {Value::Int(CalcTextareaHeight(args[0].AsString())), {}};
}

// Stops at the first match, so elements after it are not looked at: a list of "a" and 5 gives true
// for "a", but false and the error for "b". An empty list gives false.
CallResult Includes(const Func&, std::span<const Value> args) {
  const Value& list = args[0];
  std::string_view anchor = args[1].AsString();
  for (size_t i = 0, n = list.Len(); i < n; ++i) {
    Value e = list.At(i);
    // The type is compared as well as the kind, so a string of another type counts as not text.
    if (e.kind() != platform::Kind::kString || e.type() != &platform::kStringType) {
      return {Value::Bool(false), ErrIncludesNotText};
    }
    if (e.AsString() == anchor) return {Value::Bool(true), {}};
  }
  return {Value::Bool(false), {}};
}

// The bytes that ConvertLinebreaksText replaces.
constexpr std::string_view kConvertedBytes = "&<>\"'\n";

CallResult ConvertLinebreaks(const Func&, std::span<const Value> args) {
  const Value& v = args[0];
  if (v.kind() != platform::Kind::kString || v.type() != &platform::kStringType) {
    return {Value::Typed(htmltemplate::TrustedHTML(), ""), {}};
  }
  // Text without a byte to replace is passed on as it is, sharing its text.
  if (v.AsString().find_first_of(kConvertedBytes) == std::string_view::npos) {
    // Skipping the escape is right only while kConvertedBytes lists every byte that
    // ConvertLinebreaksText replaces; one left out would reach the page unescaped as TrustedHTML.
    // Retyped also keeps the owner of v, so owned text stays alive.
    return {Value::Retyped(htmltemplate::TrustedHTML(), v), {}};
  }
  return {Value::TypedOwned(htmltemplate::TrustedHTML(), ConvertLinebreaksText(v.AsString())), {}};
}

CallResult Json(const Func&, std::span<const Value> args) {
  std::string out;
  const Value& v = args[0];
  // Long lists are written on the workers the page's long ranges use.
  const bool long_list = v.kind() == platform::Kind::kList && v.Len() >= platform::kJsonListOnWorkers;
  // PerCore gives no workers on a single core; a long list is then written on this thread, as a
  // short one is.
  const std::size_t workers = long_list ? util::WorkerPool::PerCore(kMostWorkers) : 0;
  util::Error err =
      workers > 0 ? platform::AppendJson(v, util::WorkerPool::Shared(workers), &out) : platform::AppendJson(v, &out);
  // A failed write may leave part of the JSON in out. It is dropped, so the script gets an empty
  // value instead of a cut-off one, and the template sees no error.
  if (err) out.clear();
  return {Value::TypedOwned(htmltemplate::TrustedJS(), std::move(out)), {}};
}

CallResult HasEndDates(const Func&, std::span<const Value> args) {
  // A nil list (nil, or a missing map value) has no entries. The list may be
  // a slice of one: it is read through the value.
  const Value& groups = args[0];
  if (groups.kind() != platform::Kind::kList) return {Value::Bool(false), {}};
  for (std::size_t i = 0, n = groups.Len(); i < n; ++i) {
    if (!groups.At(i).As<document::MedicalGroup>()->EndDate.String().empty()) return {Value::Bool(true), {}};
  }
  return {Value::Bool(false), {}};
}

// A date that cannot be converted to a time counts as not past. The clock is read on each call.
CallResult EndDateInPast(const Func&, std::span<const Value> args) {
  util::Result<platform::Time> t = args[0].As<deconstruct::EdiDate>()->Time();
  return {Value::Bool(!t.err && t.value.Before(platform::Time::Now())), {}};
}

const std::array<const Type*, 1> kOneText{&platform::kStringType};
const std::array<const Type*, 3> kThreeTexts{&platform::kStringType, &platform::kStringType, &platform::kStringType};
// The null entry stands for a parameter of any type; ConvertLinebreaks and Json look at the kind
// themselves.
const std::array<const Type*, 1> kAny{nullptr};

htmltemplate::FuncMap MakeFunctions() {
  // Static, as the arrays above are, so that the parameter lists last as long as the map
  // TemplateFunctions keeps.
  static const std::array<const Type*, 1> prescription{platform::TypeOf<document::MedicationPrescription>()};
  static const std::array<const Type*, 2> includes{platform::DynArrayType(), &platform::kStringType};
  static const std::array<const Type*, 1> groups{platform::TypeOf<document::MedicalGroups>()};
  static const std::array<const Type*, 1> date{platform::TypeOf<deconstruct::EdiDate>()};
  // Registered in this order; the map keeps them by name.
  const Func funcs[] = {
      {.name = "MultiLine", .params = kOneText, .result = &platform::kBoolType, .call = MultiLine},
      {.name = "reformatDate", .params = kThreeTexts, .result = &platform::kStringType, .call = ReformatDate},
      {.name = "YieldDosage", .params = prescription, .result = &platform::kStringType, .call = YieldDosage},
      {.name = "CalcTextareaHeight", .params = kOneText, .result = &platform::kIntType, .call = CalcTextareaHeightFunc},
      {.name = "Includes", .params = includes, .result = &platform::kBoolType, .returns_error = true, .call = Includes},
      {.name = "ConvertLinebreaks", .params = kAny, .result = htmltemplate::TrustedHTML(), .call = ConvertLinebreaks},
      {.name = "JSON", .params = kAny, .result = htmltemplate::TrustedJS(), .call = Json},
      {.name = "HasEndDates", .params = groups, .result = &platform::kBoolType, .call = HasEndDates},
      {.name = "EndDateInPast", .params = date, .result = &platform::kBoolType, .call = EndDateInPast},
  };
  htmltemplate::FuncMap map;
  for (const Func& f : funcs) map.emplace(std::string(f.name), f);
  return map;
}

}  // namespace

const htmltemplate::FuncMap& TemplateFunctions() {
  // Built on the first call, which C++ guarantees happens once even with several threads; the
  // reference stays valid until the program exits.
  static const htmltemplate::FuncMap map = MakeFunctions();
  return map;
}

// Escaping and line breaks are done in one call, so the < and > of an inserted <br> are not
// escaped: "<\n" becomes "&lt;<br>". kKeep departs from ErrorBlock's escaping, which turns a zero
// byte into U+FFFD.
std::string ConvertLinebreaksText(std::string_view text) {
  return platform::HtmlEscape(text, platform::LineFeeds::kBreak, platform::ZeroBytes::kKeep);
}

// Empty text gives 1, and a trailing line feed counts: "a\nb\n" gives 3.
int64_t CalcTextareaHeight(std::string_view text) { return 1 + std::count(text.begin(), text.end(), '\n'); }

PageTemplate ParseTemplate(std::string text) {
  htmltemplate::Template t(kTemplateName);
  t.Funcs(TemplateFunctions());
  t.RangeWorkersPerCore(kMostWorkers);
  if (util::Error err = t.ParseText(std::move(text))) util::ThrowUnexpected(std::string(err.Text()));
  return PageTemplate{std::move(t)};
}

util::Result<PageTemplate> LoadTemplate(const std::string& path) {
  auto [text, err] = ReadFile(path);
  if (err) {
    platform::Warn("No template found!", {});
    // html stays unset here, so a caller has to look at the error before using the template.
    return {{}, err};
  }
  return {ParseTemplate(std::move(text)), {}};
}

}  // namespace transcarta
