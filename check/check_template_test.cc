/*
 * Pins down what CheckTemplate reports and what it must leave alone. A table of small templates is
 * compared with the exact findings as text, while another set of strings and the bundled templates
 * must give none. The last test goes the other way round: MemberTemplate walks the type model and
 * writes a text using the members it finds, which must check clean and then render on the same
 * Document. The checker is thus held to the engine's verdict as well as to expected strings.
 */
#include "check/check_template.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "check/document_instance.h"
#include "check/static_type.h"
#include "htmltemplate/template.h"
#include "platform/time_value.h"
#include "transcarta/page_template.h"
#include "transcarta/page_template.h"
#include "util/writer.h"

namespace check {
namespace {

// Gives one line for each finding and an empty string for none, so a single comparison covers
// number, order, place and wording.
std::string Show(const std::vector<Finding>& fs) {
  std::string s;
  for (const Finding& f : fs) s += std::to_string(f.line) + ":" + std::to_string(f.col) + ": " + f.message + "\n";
  return s;
}

// Columns count from 1 and point at the faulty part, not at its action. In {{.Patient.name}} the
// braces take columns 1 and 2 and .Patient 3 to 10, so the fault of .name stands at 1:11. Parse
// errors carry a line only and so show column 1.
struct FaultCase {
  const char* name;
  const char* text;
  // The whole expected output, compared for equality: an extra finding fails a case just as a
  // lacking one does.
  const char* want;  // "LINE:COL: message\n"
};

// One fault each; the faults stand in branches a record rarely takes, in
// named templates and at the end of long chains.
const FaultCase kFaults[] = {
    {"parse error", "<p>\n{{.Patient.Name</p>", "2:1: bad character U+003C '<'\n"},
    {"unknown function", "{{Dosage .}}", "1:1: function \"Dosage\" not defined\n"},
    {"branches end in different contexts", "<a href=\"{{if .Memo}}x{{else}}\"{{end}}\">",
     "1:15: {{if}} branches end in different contexts: {stateURL delimDoubleQuote urlPartPreQuery jsCtxRegexp "
     "attrURL elementNone <nil>}, {stateTag delimNone urlPartNone jsCtxRegexp attrNone elementNone <nil>}\n"},
    {"action in a JS template literal", "<script>\nvar x = `{{.Memo}}`;</script>",
     "2:12: {{.Memo}} appears in a JS template literal\n"},
    {"ends inside a tag", "<p title=\"{{.Memo}}", "1:20: ends in a non-text context: {stateAttr delimDoubleQuote "
                                                  "urlPartNone jsCtxRegexp attrNone elementNone <nil>}\n"},
    {"missing template", "{{if .Extra.x}}{{template \"pnaam\" .}}{{end}}", "1:27: no such template \"pnaam\"\n"},
    {"field misspelt, in an .Extra branch", "{{if .Extra.csrf_token}}\n  {{.Patient.Nmae}}\n{{end}}",
     "2:13: no field or method Nmae in Patient; did you mean Name?\n"},
    {"field in wrong case", "{{.Patient.name}}", "1:11: no field or method name in Patient; did you mean Name?\n"},
    {"field far from any name", "{{.Nope}}", "1:3: no field or method Nope in Document\n"},
    {"unexported field", "{{.parser}}", "1:3: parser is an unexported field of struct type document.Document\n"},
    {"field given arguments", "{{.Patient.Name \"x\"}}", "1:11: Name has arguments but cannot be invoked as function\n"},
    {"field given a piped argument", "{{.Memo | .Patient.Name}}",
     "1:19: Name has arguments but cannot be invoked as function\n"},
    {"map key given arguments", "{{.EpisodeActive.x 1}}", "1:17: x is not a method but has arguments\n"},
    {"key of .Extra given arguments", "{{.Extra.f 1}}", "1:9: f is not a method but has arguments\n"},
    {"field of a text", "{{.Patient.Name.First}}", "1:16: can't evaluate field First in type string\n"},
    {"field of a number", "{{range $i, $m := .Medication}}{{$i.Foo}}{{end}}",
     "1:36: can't evaluate field Foo in type int\n"},
    {"field of a list", "{{.Practitioners.Name}}",
     "1:17: can't evaluate field Name in type []deconstruct.Practitioner\n"},
    {"field of a map value", "{{.MedicationMap.x.Nmae}}", "1:19: no field or method Nmae in MedicationPrescription\n"},
    {"promoted field of a fold entry", "{{range .Medication}}{{range .Fold}}{{.Recipee}}{{end}}{{end}}",
     "1:39: no field or method Recipee in MedicationPrescription; did you mean Recipe?\n"},
    {"method misspelt", "{{.Created.Fromat \"x\"}}", "1:11: can't evaluate field Fromat in type time.Time; did you mean Format?\n"},
    {"method without its argument", "{{.Patient.Birthdate.FormatAs}}",
     "1:21: wrong number of args for FormatAs: want 1 got 0\n"},
    {"method given a number", "{{.Patient.Birthdate.FormatAs 1}}", "1:31: expected string; found 1\n"},
    {"method given a record", "{{.GetPractitionerName .Patient}}",
     "1:24: wrong type for value; expected string; got deconstruct.Patient\n"},
    {"point-in-time method: count", "{{.Created.AddDate 1 2}}", "1:11: wrong number of args for AddDate: want 3 got 2\n"},
    {"point-in-time method: several results", "{{.Created.Clock}}",
     "1:11: can't call method/function \"Clock\" with 3 results\n"},
    {"point-in-time method: duration", "{{(.Created.Sub .Created).Hourz}}",
     "1:26: can't evaluate field Hourz in type time.Duration; did you mean Hours?\n"},
    {"point-in-time method: kind", "{{.Created.Before \"x\"}}", "1:19: can't handle \"x\" for arg of type time.Time\n"},
    {"point-in-time method: float", "{{.Created.AddDate 1 2 3.5}}", "1:24: expected integer; found 3.5\n"},
    {"method of a method result", "{{with .Patient.Birthdate.Time}}{{.Yaer}}{{end}}",
     "1:35: can't evaluate field Yaer in type time.Time; did you mean Year?\n"},
    {"function of a text", "{{range .Medication}}{{if .Guarded}}{{YieldDosage .Recipe}}{{end}}{{end}}",
     "1:51: wrong type for value; expected document.MedicationPrescription; got string\n"},
    {"function of a record", "{{HasEndDates .Patient}}",
     "1:15: wrong type for value; expected document.MedicalGroups; got deconstruct.Patient\n"},
    {"function of a piped record", "{{.Patient | EndDateInPast}}",
     "1:14: wrong type for value; expected deconstruct.EdiDate; got deconstruct.Patient\n"},
    {"function without arguments", "{{MultiLine}}", "1:3: wrong number of args for MultiLine: want 1 got 0\n"},
    {"function with too few", "{{reformatDate \"a\" \"b\"}}", "1:3: wrong number of args for reformatDate: want 3 got 2\n"},
    {"function given nil", "{{YieldDosage nil}}", "1:15: cannot assign nil to document.MedicationPrescription\n"},
    {"Includes of a list of records", "{{Includes .Practitioners \"x\"}}",
     "1:12: wrong type for value; expected []interface {}; got []deconstruct.Practitioner\n"},
    {"len of a record", "{{len .Patient}}", "1:3: error calling len: len of type deconstruct.Patient\n"},
    {"len without argument", "{{len}}", "1:3: wrong number of args for len: want 1 got 0\n"},
    {"index of a list by a text", "{{index .Practitioners \"a\"}}",
     "1:3: error calling index: cannot index slice/array with type string\n"},
    {"index of a map by a number", "{{index .EpisodeActive 1}}",
     "1:3: error calling index: value has type int; should be string\n"},
    {"index of a record", "{{index .Patient 0}}", "1:3: error calling index: can't index item of type deconstruct.Patient\n"},
    {"index through a list into a record", "{{(index .Journal 0).Autor}}",
     "1:21: no field or method Autor in JournalEntry; did you mean Author?\n"},
    {"slice of a record", "{{slice .Patient 1}}", "1:3: error calling slice: can't slice item of type deconstruct.Patient\n"},
    {"range over a record", "{{range .Patient}}{{end}}", "1:9: range can't iterate over a value of type deconstruct.Patient\n"},
    {"range over a number", "{{range .Patient.Birthdate.Time.Year}}{{end}}",
     "1:9: range can't iterate over a value of type int\n"},
    {"eq of a text against a number", "{{range .Episodes}}{{if eq .Type 1}}x{{end}}{{end}}",
     "1:25: error calling eq: incompatible types for comparison\n"},
    {"eq alone", "{{if eq .Memo}}{{end}}", "1:6: error calling eq: missing argument for comparison\n"},
    {"eq of a list and a record", "{{eq .Practitioners .GP}}",
     "1:3: error calling eq: non-comparable types []deconstruct.Practitioner, deconstruct.Practitioner\n"},
    {"eq of a pointer and a record", "{{eq (index .Medication 0) .GP}}",
     "1:3: error calling eq: non-comparable types *document.MedicationPrescription, deconstruct.Practitioner\n"},
    {"lt of a text against a number", "{{lt .Patient.Name 3}}", "1:3: error calling lt: incompatible types for comparison\n"},
    {"lt of records", "{{if gt .GP .Pharmacy}}{{end}}", "1:6: error calling gt: invalid type for comparison\n"},
    {"ne with three", "{{ne .Memo .HIS .HIS}}", "1:3: wrong number of args for ne: want 2 got 3\n"},
    {"call of a text", "{{call .Memo}}", "1:3: error calling call: non-function of type string\n"},
    {"printf of a number", "{{printf 1}}", "1:10: expected string; found 1\n"},
    {"argument to a non-function", "{{.Memo | $}}", "1:11: can't give argument to non-function $\n"},
    {"number overflowing int", "{{print 18446744073709551615}}", "1:9: 18446744073709551615 overflows int\n"},
    {"named template: second type", "{{define \"p\"}}{{.Name}}{{end}}{{template \"p\" .GP}}{{template \"p\" .Journal}}",
     "1:17: can't evaluate field Name in type document.JournalEntries\n"},
    {"named template: no value", "{{define \"h\"}}{{MultiLine .}}{{end}}{{template \"h\"}}",
     "1:27: invalid value; expected string\n"},
    {"recursion followed", "{{define \"r\"}}{{.Nope}}{{template \"r\" .Practitioners}}{{end}}{{template \"r\" .}}",
     "1:17: can't evaluate field Nope in type []deconstruct.Practitioner\n"
     "1:17: no field or method Nope in Document\n"
     "1:39: can't evaluate field Practitioners in type []deconstruct.Practitioner\n"},
    {"variable of a with", "{{with $x := .Patient}}{{$x.Nmae}}{{end}}",
     "1:28: no field or method Nmae in Patient; did you mean Name?\n"},
    {"range variable, element", "{{range $i, $m := .Medication}}{{$m.Recipe.Foo}}{{end}}",
     "1:43: can't evaluate field Foo in type string\n"},
    {"$ inside a range", "{{range .Journal}}{{$.Patient.BNS}}{{end}}",
     "1:30: no field or method BNS in Patient; did you mean BSN?\n"},
};

TEST(CheckTemplateTest, ReportsEachFaultAtItsPlace) {
  for (const FaultCase& c : kFaults) {
    // EXPECT lets the remaining rows run after a failure. Some rows expect several lines: in
    // "recursion followed", "r" is entered first with the Document and then with its list of
    // practitioners, so .Nope at 1:17 fails once for each type, with different messages, and
    // .Practitioners at 1:39 fails on the list.
    EXPECT_EQ(Show(CheckTemplate(c.text)), c.want) << c.name << "\n" << c.text;
  }
}

TEST(CheckTemplateTest, FindsEveryFaultAtOnceInOrder) {
  std::string text =
      "{{define \"row\"}}<td>{{.Titel}}</td>{{end}}\n"
      "{{range .Episodes}}{{template \"row\" .}}{{end}}\n"
      "{{len .GP}}{{.Patient.Nmae}}\n";
  EXPECT_EQ(Show(CheckTemplate(text)),
            "1:23: no field or method Titel in MedicalGroup; did you mean Title?\n"
            "3:3: error calling len: len of type deconstruct.Practitioner\n"
            "3:22: no field or method Nmae in Patient; did you mean Name?\n");
}

// Values known only at run time, and faults that depend on the data, are
// never reported.
TEST(CheckTemplateTest, RunTimeValuesAndDataFaultsAreNotReported) {
  // Paths through .Extra have types known only at run time, so even .Extra.f.g with arguments
  // passes. An index such as 99 depends on the data's length. In the row with $x, the loop may or
  // may not assign a journal entry over the patient, so $x.Author and $x.Name must both be
  // accepted afterwards.
  const char* kClean[] = {
      "{{.Extra.a.b.c}}{{index .Extra \"x\" 3 \"y\"}}{{len .Extra.y}}{{range .Extra.z}}{{.q.r}}{{end}}",
      "{{YieldDosage .Extra.m}}{{HasEndDates .Extra.g}}{{Includes .Extra.list \"a\"}}{{eq .Extra.n 1 \"x\"}}",
      "{{lt .Extra.n 3}}{{.Extra.f.g 1 2}}{{call .Extra.fn 1}}{{slice .Extra.s 1 2}}{{reformatDate .Extra.date \"a\" \"b\"}}",
      "{{with .Extra.p}}{{.Name.Whatever}}{{template \"t\" .}}{{end}}{{define \"t\"}}{{.Anything}}{{end}}",
      "{{index .Practitioners 99}}{{index .Memo 5}}{{slice .Journal 3 1}}{{index .MedicationMap \"x\"}}",
      "{{.MedicationMap.x.Recipe}}{{.EpisodeActive.missing}}{{YieldDosage (index .MedicationMap \"x\")}}",
      "{{$x := .Patient}}{{range .Journal}}{{$x = .}}{{end}}{{$x.Author}}{{$x.Name}}",
      "{{if eq .Memo \"a\" \"b\"}}{{end}}{{if lt (len .Journal) 3}}{{end}}{{if eq (index .Memo 0) 65}}{{end}}",
      "{{and .Memo .Extra.x | printf \"%v\"}}{{or .HIS \"\" | len}}{{html .Patient}}{{js .GP}}{{urlquery .Memo}}",
      "{{range $k, $v := .EpisodeActive}}{{if $v}}{{$k}}{{end}}{{end}}{{range .Medication}}{{YieldDosage .}}{{end}}",
      "{{ConvertLinebreaks .Patient}}{{JSON .}}{{print}}{{println .GP 1 2.5 true nil}}",
      "{{HasEndDates (slice .Episodes 1)}}{{eq .GP .Pharmacy}}{{eq .Episodes .Indicators}}{{.Created.Add 1}}{{1i}}",
      "{{template \"n\" .Extra.x}}{{define \"n\"}}{{.}}{{end}}",
      "{{define \"u\"}}{{.Nope}}{{end}}",  // never called
  };
  for (const char* text : kClean) EXPECT_EQ(Show(CheckTemplate(text)), "") << text;
}

// A file that can't be opened gives empty text, not an error, so callers must test for that.
// Binary mode keeps line ends as they are in the file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The bundled templates that render without error check clean.
TEST(CheckTemplateTest, BundledTemplatesCheckClean) {
  // The paths are relative: the test must run from the directory that holds examples and tests.
  for (const char* path : {"examples/template.html", "tests/data/template.html",
                           "tests/data/dates.tmpl", "tests/data/encoding.tmpl", "tests/data/extra.tmpl",
                           "tests/data/fold.tmpl", "tests/data/json.tmpl", "tests/data/practitioners.tmpl",
                           "tests/data/reader.tmpl"}) {
    std::string text = ReadFile(path);
    // Stops at a file that couldn't be read and names it, instead of judging the findings of an
    // empty text.
    ASSERT_FALSE(text.empty()) << path;
    EXPECT_EQ(Show(CheckTemplate(text)), "") << path;
  }
}

// A template that reads every field and calls every method the Document's
// descriptions give, with arguments of the right kinds, nested as the data
// nests: records with {{with}}, lists and maps with {{range}}.
class MemberTemplate {
 public:
  // With `failing`, also the methods that return an error.
  MemberTemplate(const TypeModel& model, bool failing) : model_(model), failing_(failing) {}

  // Use one object for one call: out_ and seen_ are not reset, so a second call would append to
  // the first text and leave out records already met.
  std::string Make(const platform::Type* t) {
    Add(t, 0);
    return out_;
  }

 private:
  // Gives an argument for a parameter of type p, with a leading space so that it can follow the
  // method's name directly: three Int parameters make {{.AddDate 1 1 1}}. Points in time come from
  // $.Created because the dot is by then the value being visited, while $ is still the Document. A
  // null p, like other types not named here, gets the dot.
  std::string ArgFor(const platform::Type* p) {
    if (p == &platform::kStringType) return " \"02-01-2006\"";
    if (p != nullptr && p->kind == platform::Kind::Int) return " 1";
    if (p == platform::TypeOf<platform::Time>()) return " $.Created";
    if (p == platform::LocationType()) return " $.Created.Location";
    // A list parameter accepts nil, whereas "function given nil" above shows it refused for
    // document.MedicationPrescription.
    if (p != nullptr && p->kind == platform::Kind::List) return " nil";
    return " .";
  }

  // Writes the actions for a value of type t, which the caller has already made the dot with
  // {{with}} or {{range}}.
  void Add(const platform::Type* t, int depth) {
    // The elements of lists and maps are entered without asking seen_, so this limit is what ends
    // the walk through a record whose list holds the same record again.
    if (depth > 6) return;
    switch (t->kind) {
      case platform::Kind::List:
      case platform::Kind::Map:
        // Elements of interface type have no members known beforehand, so nothing is written for
        // such a container.
        if (t->elem && t->elem != &platform::kInterfaceType) {
          out_ += "{{range .}}";
          Add(t->elem, depth + 1);
          out_ += "{{end}}";
        }
        // Leaves before the member loop, so methods of the list or map type itself are not called.
        return;
      default:
        break;
    }
    out_ += "{{.}}";
    for (std::string_view name : model_.MemberNames(t)) {
      StaticMember m = model_.Find(t, name);
      if (m.method) {
        // A template can't call a method with several results, as the fault case for Clock shows.
        // Methods that may return an error are written only with failing_, because an error would
        // stop the rendering.
        if ((m.method->returns_error && !failing_) || m.method->results > 1) continue;
        out_ += "{{." + std::string(name);
        for (const platform::Type* p : m.method->params) out_ += ArgFor(p);
        out_ += "}}";
        continue;
      }
      // The type's descriptor is dereferenced below, so a field without a static type must be
      // passed over here.
      if (!m.field || !m.type.IsTyped()) continue;
      // At rendering, {{with}} skips its body when the field is empty; the check goes into the
      // body all the same, so it covers members that the rendering may never reach.
      out_ += "{{with ." + std::string(name) + "}}";
      // The insert comes first so that the type is recorded whatever its kind. A second field of
      // the same record type then gets an empty {{with}}, which keeps the text small; other kinds
      // are written out at every field.
      if (seen_.insert(m.type.type).second || m.type.type->kind != platform::Kind::Record) Add(m.type.type, depth + 1);
      out_ += "{{end}}";
    }
  }

  // Kept by reference, so the model must outlive this object.
  const TypeModel& model_;
  const bool failing_;
  std::string out_;
  // Types reached through a field. The type given to Make and the elements of lists and maps are
  // not entered here on their own account.
  std::set<const platform::Type*> seen_;
};

TEST(CheckTemplateTest, EveryMemberUsedCorrectlyChecksCleanAndRenders) {
  TypeModel model(DocumentInstance());
  // The walk covers members only, so calls of the nine template functions are added by hand.
  // Includes gets .Extra.list, whose type is open until run time, since a list of records would be
  // refused.
  const std::string functions = "{{MultiLine .Memo}}{{reformatDate .Memo \"a\" \"b\"}}{{range .Medication}}{{YieldDosage .}}{{end}}"
          "{{CalcTextareaHeight .Memo}}{{Includes .Extra.list \"x\"}}{{ConvertLinebreaks .Memo}}{{JSON .Patient}}"
          "{{HasEndDates .Episodes}}{{EndDateInPast .Patient.Birthdate}}";
  std::string text = MemberTemplate(model, true).Make(model.Root().type) + functions;
  // These three guard the generator: if it stopped short, a clean result would prove little. They
  // show that it reached a method without arguments, one taking a text and one taking three
  // numbers.
  EXPECT_NE(text.find("{{.Year}}"), std::string::npos);
  EXPECT_NE(text.find("{{.FormatAs \"02-01-2006\"}}"), std::string::npos);
  EXPECT_NE(text.find("{{.AddDate 1 1 1}}"), std::string::npos);
  EXPECT_EQ(Show(CheckTemplate(text)), "");

  // The engine agrees: the text renders on the Document without error (but
  // for methods that fail on an empty record).
  text = MemberTemplate(model, false).Make(model.Root().type) + functions;
  htmltemplate::Template t(transcarta::kTemplateName);
  t.Funcs(transcarta::TemplateFunctions());
  // An Error counts as true when something failed. ASSERT ends the test here, as executing a text
  // that didn't parse would tell nothing.
  ASSERT_FALSE(t.Parse(text));
  std::string page;
  // The sink writes into page, which must therefore outlive it. The output isn't compared; only
  // the absence of an error matters.
  util::StringWriter sink(&page);
  // Renders the same instance the model was built from, so static types and run-time values
  // describe one Document.
  util::Error err = t.Execute(sink, DocumentInstance());
  EXPECT_FALSE(err) << err.Text();
}

}  // namespace
}  // namespace check
