/*
 * Runs CheckTemplate on small templates and compares the findings, place and text, with what each
 * should give; then it holds the checker against the template engine itself. Tables of faulty
 * texts drive the first tests, and lists of clean texts and the bundled templates show that
 * nothing is reported without cause. MemberTemplate generates a text that uses the members of the
 * Document's types, which must check clean and render. The last test executes the table's faults
 * on DocumentInstance and, after EngineFault, WithoutValues and CheckerFault have cut both
 * messages to a common form, looks for the engine's error among the checker's findings.
 */
#include "check/check_template.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "check/document_instance.h"
#include "check/static_type.h"
#include "htmltemplate/template.h"
#include "platform/time_value.h"
#include "transcarta/page_template.h"
#include "util/large_stack.h"
#include "util/read_file_testing.h"
#include "util/writer.h"

namespace check {
namespace {

// Turns findings into the text the tables hold, one line for each in the order given, with
// "warning: " after the place where the finding is a warning. No findings give the empty string,
// so a comparison with "" asks for a template without errors and without warnings.
std::string Show(const std::vector<Finding>& fs) {
  std::string s;
  for (const Finding& f : fs)
    s +=
        std::to_string(f.line) + ":" + std::to_string(f.col) + ": " + (f.warning ? "warning: " : "") + f.message + "\n";
  return s;
}

// Works on its own copy of the list and drops the warnings from it, for a test that allows
// warnings but no errors. The findings that are left keep their order.
std::vector<Finding> Errors(std::vector<Finding> fs) {
  std::erase_if(fs, [](const Finding& f) { return f.warning; });
  return fs;
}

// One row of kFaults or kWarnings. The name is more than a label: EngineFailsWithTheCheckersText
// looks it up in kOtherRecords and compares it with "range over a record", so a row that is
// renamed has to be renamed there too.
struct FaultCase {
  const char* name;
  // Lines and columns count from 1. In "{{.Patient.name}}" the braces take columns 1 and 2, the
  // first dot is at 3 and Patient fills 4 to 10, so the dot before name, where the fault of that
  // field is placed, stands at column 11.
  const char* text;
  // The whole output of Show and not one line of it: a template with several findings lists them
  // all, in the order CheckTemplate sorts them, as the row "recursion followed" does with three.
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
    {"ends inside an attribute value", "<p title=\"{{.Memo}}",
     "1:10: ends in a non-text context: {stateAttr delimDoubleQuote urlPartNone jsCtxRegexp attrNone elementNone "
     "<nil>}; the attribute value opened here with \" is not closed\n"},
    // Escaping errors without a place in the engine's text stand where the
    // context went wrong.
    {"missing closing quote", "<p>\n<a href=\"{{.Memo}}>x</a>\n<p>end</p>",
     "2:9: ends in a non-text context: {stateURL delimDoubleQuote urlPartPreQuery jsCtxRegexp attrURL elementNone "
     "<nil>}; the attribute value opened here with \" is not closed\n"},
    {"quote in an unquoted value", "<p>\n<a title=a\"b{{.Memo}}>x</a>\n",
     "2:10: \"\\\"\" in unquoted attr: \"a\\\"b\"; the attribute value that starts here has no opening quote\n"},
    {"mismatched quotes", "<p>\n<a title=\"x'>{{.Memo}}</a>\n",
     "2:10: ends in a non-text context: {stateAttr delimDoubleQuote urlPartNone jsCtxRegexp attrNone elementNone "
     "<nil>}; the attribute value opened here with \" is not closed\n"},
    {"unfinished regexp class", "<script>\nvar r = /[a{{.Memo}}/;\n</script>\n",
     "2:9: unfinished JS regexp charset: \"[a\"; the JS regular expression opened here is not closed\n"},
    {"misspelt end tag", "<textarea>\n{{.Memo}}</textare>\n<p>x</p>",
     "1:10: ends in a non-text context: {stateRCDATA delimNone urlPartNone jsCtxRegexp attrNone elementTextarea "
     "<nil>}; the <textarea> element opened here has no </textarea>\n"},
    {"quote left open in a called template", "{{define \"a\"}}<a href=\"/x?{{.}}>{{end}}\n{{template \"a\" .Memo}}</a>",
     "1:23: ends in a non-text context: {stateURL delimDoubleQuote urlPartQueryOrFrag jsCtxRegexp attrURL elementNone "
     "<nil>}; the attribute value opened here with \" is not closed\n"},
    // An unclosed block stands at its opening action.
    {"unclosed range", "<p>\n{{range .Journal}}\n<b>{{.Date}}</b>\n",
     "2:1: unexpected EOF: the {{range}} opened here has no {{end}}; the input ends at 4:1\n"},
    {"unclosed if around a closed range",
     "<p>\n{{- if .Memo}}\n{{range .Journal}}{{\"}}\"}}{{/* {{end}} */}}{{end}}\n<b>x</b>",
     "2:1: unexpected EOF: the {{if}} opened here has no {{end}}; the input ends at 4:9\n"},
    {"missing template", "{{if .Extra.x}}{{template \"pnaam\" .}}{{end}}", "1:27: no such template \"pnaam\"\n"},
    {"field misspelt, in an .Extra branch", "{{if .Extra.csrf_token}}\n  {{.Patient.Nmae}}\n{{end}}",
     "2:13: can't evaluate field Nmae in type deconstruct.Patient; did you mean Name?\n"},
    {"field in wrong case", "{{.Patient.name}}",
     "1:11: can't evaluate field name in type deconstruct.Patient; did you mean Name?\n"},
    {"field far from any name", "{{.Nope}}", "1:3: can't evaluate field Nope in type *document.Document\n"},
    {"unexported field", "{{.parser}}", "1:3: parser is an unexported field of struct type *document.Document\n"},
    {"field given arguments", "{{.Patient.Name \"x\"}}",
     "1:11: Name has arguments but cannot be invoked as function\n"},
    {"field given a piped argument", "{{.Memo | .Patient.Name}}",
     "1:19: Name has arguments but cannot be invoked as function\n"},
    {"map key given arguments", "{{.EpisodeActive.x 1}}", "1:17: x is not a method but has arguments\n"},
    {"key of .Extra given arguments", "{{.Extra.f 1}}", "1:9: f is not a method but has arguments\n"},
    {"field of a text", "{{.Patient.Name.First}}", "1:16: can't evaluate field First in type string\n"},
    {"field of a number", "{{range $i, $m := .Medication}}{{$i.Foo}}{{end}}",
     "1:36: can't evaluate field Foo in type int\n"},
    {"field of a list", "{{.Practitioners.Name}}",
     "1:17: can't evaluate field Name in type []deconstruct.Practitioner\n"},
    {"field of a map value", "{{.MedicationMap.x.Nmae}}",
     "1:19: can't evaluate field Nmae in type *document.MedicationPrescription\n"},
    {"promoted field of a fold entry", "{{range .Medication}}{{range .Fold}}{{.Recipee}}{{end}}{{end}}",
     "1:39: can't evaluate field Recipee in type *document.MedicationPrescription; did you mean Recipe?\n"},
    {"method misspelt", "{{.Created.Fromat \"x\"}}",
     "1:11: can't evaluate field Fromat in type time.Time; did you mean Format?\n"},
    {"method without its argument", "{{.Patient.Birthdate.FormatAs}}",
     "1:21: wrong number of args for FormatAs: want 1 got 0\n"},
    {"method given a number", "{{.Patient.Birthdate.FormatAs 1}}", "1:31: expected string; found 1\n"},
    {"method given a record", "{{.GetPractitionerName .Patient}}",
     "1:24: wrong type for value; expected string; got deconstruct.Patient\n"},
    {"point-in-time method: count", "{{.Created.AddDate 1 2}}",
     "1:11: wrong number of args for AddDate: want 3 got 2\n"},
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
    {"function with too few", "{{reformatDate \"a\" \"b\"}}",
     "1:3: wrong number of args for reformatDate: want 3 got 2\n"},
    {"function given nil", "{{YieldDosage nil}}", "1:15: cannot assign nil to document.MedicationPrescription\n"},
    {"Includes of a list of records", "{{Includes .Practitioners \"x\"}}",
     "1:12: wrong type for value; expected []interface {}; got []deconstruct.Practitioner\n"},
    {"len of a record", "{{len .Patient}}", "1:3: error calling len: len of type deconstruct.Patient\n"},
    {"len without argument", "{{len}}", "1:3: wrong number of args for len: want 1 got 0\n"},
    {"index of a list by a text", "{{index .Practitioners \"a\"}}",
     "1:3: error calling index: cannot index slice/array with type string\n"},
    {"index of a map by a number", "{{index .EpisodeActive 1}}",
     "1:3: error calling index: value has type int; should be string\n"},
    {"index of a record", "{{index .Patient 0}}",
     "1:3: error calling index: can't index item of type deconstruct.Patient\n"},
    {"index through a list into a record", "{{(index .Journal 0).Autor}}",
     "1:21: can't evaluate field Autor in type document.JournalEntry; did you mean Author?\n"},
    {"slice of a record", "{{slice .Patient 1}}",
     "1:3: error calling slice: can't slice item of type deconstruct.Patient\n"},
    {"range over a record", "{{range .Patient}}{{end}}",
     "1:9: range can't iterate over a value of type deconstruct.Patient\n"},
    {"range over a number", "{{range .Patient.Birthdate.Time.Year}}{{end}}",
     "1:9: range can't iterate over a value of type int\n"},
    {"eq of a text against a number", "{{range .Episodes}}{{if eq .Type 1}}x{{end}}{{end}}",
     "1:25: error calling eq: incompatible types for comparison: a text (string) against a number (int)\n"},
    {"eq alone", "{{if eq .Memo}}{{end}}", "1:6: error calling eq: missing argument for comparison\n"},
    {"eq of a list and a record", "{{eq .Practitioners .GP}}",
     "1:3: error calling eq: non-comparable types []deconstruct.Practitioner, deconstruct.Practitioner\n"},
    {"eq of a pointer and a record", "{{eq (index .Medication 0) .GP}}",
     "1:3: error calling eq: non-comparable types *document.MedicationPrescription, deconstruct.Practitioner\n"},
    {"lt of a text against a number", "{{lt .Patient.Name 3}}",
     "1:3: error calling lt: incompatible types for comparison: a text (string) against a number (int)\n"},
    {"lt of records", "{{if gt .GP .Pharmacy}}{{end}}",
     "1:6: error calling gt: invalid type for comparison: deconstruct.Practitioner against deconstruct.Practitioner\n"},
    {"ne with three", "{{ne .Memo .HIS .HIS}}", "1:3: wrong number of args for ne: want 2 got 3\n"},
    {"call of a text", "{{call .Memo}}", "1:3: error calling call: non-function of type string\n"},
    {"printf of a number", "{{printf 1}}", "1:10: expected string; found 1\n"},
    {"argument to a non-function", "{{.Memo | $}}", "1:11: can't give argument to non-function $\n"},
    {"number overflowing int", "{{print 18446744073709551615}}", "1:9: 18446744073709551615 overflows int\n"},
    {"named template: second type", "{{define \"p\"}}{{.Name}}{{end}}{{template \"p\" .GP}}{{template \"p\" .Journal}}",
     "1:17: can't evaluate field Name in type document.JournalEntries; in \"p\", called at 1:62 with "
     "document.JournalEntries\n"},
    {"named template: no value", "{{define \"h\"}}{{MultiLine .}}{{end}}{{template \"h\"}}",
     "1:27: invalid value; expected string; in \"h\", called at 1:48 with no value\n"},
    {"recursion followed", "{{define \"r\"}}{{.Nope}}{{template \"r\" .Practitioners}}{{end}}{{template \"r\" .}}",
     "1:17: can't evaluate field Nope in type *document.Document; in \"r\", called at 1:73 with Document\n"
     "1:17: can't evaluate field Nope in type []deconstruct.Practitioner; in \"r\", called at 1:35 with "
     "[]deconstruct.Practitioner\n"
     "1:39: can't evaluate field Practitioners in type []deconstruct.Practitioner; in \"r\", called at 1:35 with "
     "[]deconstruct.Practitioner\n"},
    {"variable of a with", "{{with $x := .Patient}}{{$x.Nmae}}{{end}}",
     "1:28: can't evaluate field Nmae in type deconstruct.Patient; did you mean Name?\n"},
    {"range variable, element", "{{range $i, $m := .Medication}}{{$m.Recipe.Foo}}{{end}}",
     "1:43: can't evaluate field Foo in type string\n"},
    {"$ inside a range", "{{range .Journal}}{{$.Patient.BNS}}{{end}}",
     "1:30: can't evaluate field BNS in type deconstruct.Patient; did you mean BSN?\n"},
    // Variables hold every type they may have been given.
    {"variable given a number in a loop", "{{$c := .Memo}}{{range .Medication}}{{$c = 1}}{{end}}{{gt $c 0}}",
     "1:56: error calling gt: incompatible types for comparison: a text (string) against a number (int)\n"},
    {"variable reassigned", "{{$p := .Extra.x}}{{$p = .Patient}}{{$p.Naam}}",
     "1:40: can't evaluate field Naam in type deconstruct.Patient\n"},
    {"variable of a loop or its start", "{{$x := .Patient}}{{range .Journal}}{{$x = .}}{{end}}{{$x.Author}}",
     "1:58: can't evaluate field Author in type deconstruct.Patient (the value may be Patient or JournalEntry)\n"},
    {"variable of a branch passed to a template",
     "{{define \"t\"}}{{.AGB}}{{end}}{{$p := .GP}}{{if .Memo}}{{$p = .Patient}}{{end}}{{template \"t\" $p}}",
     "1:17: can't evaluate field AGB in type deconstruct.Patient; in \"t\", called at 1:90 with Patient\n"},
    {"variable of a with, reassigned", "{{with $g := .GP}}{{$g.AGB}}{{$g = $.Patient}}{{$g.AGB}}{{end}}",
     "1:51: can't evaluate field AGB in type deconstruct.Patient\n"},
    {"undeclared assignment", "{{$x = 1}}", "1:8: undefined variable: $x\n"},
    {"or of two records", "{{(or .Patient .GP).AGB}}",
     "1:20: can't evaluate field AGB in type deconstruct.Patient (the value may be Patient or Practitioner)\n"},
    {"eq of a record holding a list", "{{range .Journal}}{{if eq . (index $.Journal 0)}}{{end}}{{end}}",
     "1:24: error calling eq: non-comparable type document.JournalEntry (a record that holds a list or map)\n"},
    {"ne of a record holding a list", "{{ne .Patient .Patient}}",
     "1:3: error calling ne: non-comparable type deconstruct.Patient (a record that holds a list or map)\n"},
    {"eq of a rune and a text", "{{if eq 'E' .Memo}}{{end}}",
     "1:6: error calling eq: incompatible types for comparison: 'E', a rune against a text (string)\n"},
    {"template calling itself", "{{define \"r\"}}<b>{{template \"r\" .}}</b>{{end}}{{template \"r\" .GP}}",
     "1:29: exceeded maximum template depth (100000); in \"r\", called at 1:58 with Practitioner\n"},
    {"templates calling each other",
     "{{define \"a\"}}{{template \"b\" .}}{{end}}{{define \"b\"}}x{{template \"a\" .}}{{end}}{{template \"a\" .GP}}",
     "1:66: exceeded maximum template depth (100000); in \"b\", called at 1:26 with Practitioner\n"},
    {"template calling itself in both branches",
     "{{define \"r\"}}{{if .Name}}{{template \"r\" .}}{{else}}<i>{{template \"r\" .}}</i>{{end}}{{end}}"
     "{{template \"r\" .GP}}",
     "1:38: exceeded maximum template depth (100000); in \"r\", called at 1:103 with Practitioner\n"},
    {"template calling itself by $ and by dot",
     "{{define \"r\"}}{{with .Name}}{{template \"r\" $}}{{else}}{{template \"r\" .}}{{end}}{{end}}{{template \"r\" .GP}}",
     "1:40: exceeded maximum template depth (100000); in \"r\", called at 1:98 with Practitioner\n"},
    {"template calling itself, called from a dead branch first",
     "{{define \"r\"}}<b>{{template \"r\" .}}</b>{{end}}{{if false}}{{template \"r\" .GP}}{{end}}{{template \"r\" .GP}}",
     "1:29: exceeded maximum template depth (100000); in \"r\", called at 1:97 with Practitioner\n"
     "1:52: warning: this branch never runs: its condition is false\n"},
    {"template calling itself with a field of dot",  // a new type: no endless recursion
     "{{define \"r\"}}{{template \"r\" .GP}}{{end}}{{template \"r\" .}}",
     "1:30: can't evaluate field GP in type deconstruct.Practitioner; in \"r\", called at 1:26 with Practitioner\n"},
    {"Document field inside a range", "{{range .Episodes}}{{.EpisodeActive}}{{end}}",
     "1:22: can't evaluate field EpisodeActive in type document.MedicalGroup; did you mean $.EpisodeActive?\n"},
    {"Document field on a record", "{{.Patient.Memo}}",
     "1:11: can't evaluate field Memo in type deconstruct.Patient; did you mean $.Memo?\n"},
};

// Compares the complete output, so a finding too many fails a row just as a missing one does. A
// row whose text does not parse has a single finding, because CheckTemplate returns right after
// the parse error.
TEST(CheckTemplateTest, ReportsEachFaultAtItsPlace) {
  for (const FaultCase& c : kFaults) {
    EXPECT_EQ(Show(CheckTemplate(c.text)), c.want) << c.name << "\n" << c.text;
  }
}

// Warnings: what renders, but not as the author meant, or is never checked.
const FaultCase kWarnings[] = {
    {"template never called", "x{{define \"u\"}}{{.Nope}}{{end}}",
     "1:2: warning: template \"u\" is defined but never called\n"},
    {"branch that never runs", "{{if false}}{{.Patient.Nmae}}{{else}}{{.Memo}}{{end}}",
     "1:6: warning: this branch never runs: its condition is false\n"
     "1:23: warning: can't evaluate field Nmae in type deconstruct.Patient; did you mean Name?\n"},
    {"else that never runs", "{{if true}}{{.Memo}}{{else}}{{len .GP}}{{end}}",
     "1:6: warning: the else branch never runs: the condition is true\n"
     "1:31: warning: error calling len: len of type deconstruct.Practitioner\n"},
    {"template called from a dead branch only",
     "{{define \"t\"}}{{.Nmae}}{{end}}{{if false}}{{template \"t\" .Patient}}{{end}}{{template \"t\" .GP}}",
     "1:17: can't evaluate field Nmae in type deconstruct.Practitioner; did you mean Name?; in \"t\", called at 1:86 "
     "with Practitioner\n"
     "1:17: warning: can't evaluate field Nmae in type deconstruct.Patient; did you mean Name?; in \"t\", called at "
     "1:54 with Patient\n"
     "1:36: warning: this branch never runs: its condition is false\n"},
    {"printf verb of another kind", "{{printf \"%d\" .Patient.Name}}",
     "1:15: warning: printf prints %!d(string=…): the verb %d does not fit a string\n"},
    {"printf verb without argument", "{{printf \"%d %s\" 1}}",
     "1:3: warning: printf prints %!s(MISSING): the format wants more arguments\n"},
    {"printf argument left over", "{{printf \"%s\" \"a\" 2}}",
     "1:3: warning: printf prints %!(EXTRA int=…): more arguments than the format uses\n"},
    {"ConvertLinebreaks of a record", "{{ConvertLinebreaks .Patient}}",
     "1:3: warning: ConvertLinebreaks of deconstruct.Patient, not a text: it prints the value\n"},
};

// A fault inside a branch that cannot run comes out as a warning, beside the one for the branch
// itself. The check after the loop guards against false alarms: six verbs meet six arguments, %%
// uses none, "%[1]d" picks its argument by number and is not followed, and a format taken from
// .Memo is known only when the page is rendered.
TEST(CheckTemplateTest, WarnsAtItsPlace) {
  for (const FaultCase& c : kWarnings) {
    EXPECT_EQ(Show(CheckTemplate(c.text)), c.want) << c.name << "\n" << c.text;
  }
  // Fitting verbs, and formats not followed, give none.
  EXPECT_EQ(Show(CheckTemplate("{{printf \"%v %s %q %x %5.2f %d%%\" .GP .Memo .Memo .Memo 1.5 (len .Journal)}}"
                               "{{printf \"%[1]d\" .Memo}}{{printf .Memo 1}}{{printf \"%s\" .Created}}")),
            "");
}

// Puts three faults into one text to show that the check goes on after the first: a field in a
// named template, a builtin call and a field in the main text.
TEST(CheckTemplateTest, FindsEveryFaultAtOnceInOrder) {
  std::string text =
      "{{define \"row\"}}<td>{{.Titel}}</td>{{end}}\n"
      "{{range .Episodes}}{{template \"row\" .}}{{end}}\n"
      "{{len .GP}}{{.Patient.Nmae}}\n";
  EXPECT_EQ(
      Show(CheckTemplate(text)),
      "1:23: can't evaluate field Titel in type document.MedicalGroup; did you mean Title?; in \"row\", called at 2:31 with "
      "MedicalGroup\n"
      "3:3: error calling len: len of type deconstruct.Practitioner\n"
      "3:22: can't evaluate field Nmae in type deconstruct.Patient; did you mean Name?\n");
}

// Values known only at run time, and faults that depend on the data, are
// never reported.
TEST(CheckTemplateTest, RunTimeValuesAndDataFaultsAreNotReported) {
  // Among these are keys of .Extra with any type behind them, an index of 99 that may lie past the
  // end, a slice whose bounds are reversed and a map key that may be missing. A rule that turned
  // one of these into an error would reject templates that render on some record.
  const char* kClean[] = {
      "{{.Extra.a.b.c}}{{index .Extra \"x\" 3 \"y\"}}{{len .Extra.y}}{{range .Extra.z}}{{.q.r}}{{end}}",
      "{{YieldDosage .Extra.m}}{{HasEndDates .Extra.g}}{{Includes .Extra.list \"a\"}}{{eq .Extra.n 1 \"x\"}}",
      "{{lt .Extra.n 3}}{{.Extra.f.g 1 2}}{{call .Extra.fn 1}}{{slice .Extra.s 1 2}}{{reformatDate .Extra.date \"a\" \"b\"}}",
      "{{with .Extra.p}}{{.Name.Whatever}}{{template \"t\" .}}{{end}}{{define \"t\"}}{{.Anything}}{{end}}",
      "{{index .Practitioners 99}}{{index .Memo 5}}{{slice .Journal 3 1}}{{index .MedicationMap \"x\"}}",
      "{{.MedicationMap.x.Recipe}}{{.EpisodeActive.missing}}{{YieldDosage (index .MedicationMap \"x\")}}",
      "{{if eq .Memo \"a\" \"b\"}}{{end}}{{if lt (len .Journal) 3}}{{end}}{{if eq (index .Memo 0) 65}}{{end}}",
      "{{and .Memo .Extra.x | printf \"%v\"}}{{or .HIS \"\" | len}}{{html .Patient}}{{js .GP}}{{urlquery .Memo}}",
      "{{range $k, $v := .EpisodeActive}}{{if $v}}{{$k}}{{end}}{{end}}{{range .Medication}}{{YieldDosage .}}{{end}}",
      "{{ConvertLinebreaks .Patient}}{{JSON .}}{{print}}{{println .GP 1 2.5 true nil}}",
      "{{HasEndDates (slice .Episodes 1)}}{{eq .GP .Pharmacy}}{{eq .Episodes .Indicators}}{{.Created.Add 1}}{{1i}}",
      "{{template \"n\" .Extra.x}}{{define \"n\"}}{{.}}{{end}}",
      "{{define \"u\"}}{{.Nope}}{{end}}",  // never called
      // Recursion that ends on some path, as the data decide.
      "{{define \"r\"}}{{if .Name}}{{template \"r\" .}}{{end}}{{end}}{{template \"r\" .GP}}",
      "{{define \"r\"}}{{range .Practitioners}}{{template \"r\" $}}{{end}}{{end}}{{template \"r\" .}}",
      "{{define \"r\"}}{{range .Practitioners}}{{template \"r\" $}}{{else}}{{template \"r\" .}}{{end}}{{end}}"
      "{{template \"r\" .}}",
      "{{define \"a\"}}{{if .Name}}{{template \"b\" .}}{{end}}{{end}}{{define \"b\"}}{{template \"a\" .}}{{end}}"
      "{{template \"a\" .GP}}",
      "{{define \"r\"}}{{with .Extra.x}}{{template \"r\" .}}{{else}}{{template \"r\" .Extra}}{{end}}{{end}}"
      "{{template \"r\" .}}",
  };
  // Some entries do earn a warning, such as the template "u" that is defined but not called, so
  // the findings go through Errors before they are shown.
  for (const char* text : kClean) EXPECT_EQ(Show(Errors(CheckTemplate(text))), "") << text;
}

// The bundled templates that render without error check clean.
TEST(CheckTemplateTest, BundledTemplatesCheckClean) {
  for (const char* path : {"examples/template.html", "tests/data/template.html", "tests/data/dates.tmpl",
                           "tests/data/encoding.tmpl", "tests/data/extra.tmpl", "tests/data/fold.tmpl",
                           "tests/data/json.tmpl", "tests/data/practitioners.tmpl", "tests/data/reader.tmpl"}) {
    std::string text = util::testing::ReadTestFile(path);
    // Stops at a text that came back empty and names its path; otherwise the next line would judge
    // an empty template and not the bundled one.
    ASSERT_FALSE(text.empty()) << path;
    // The findings are not passed through Errors here, so a warning fails a bundled template too.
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

  // Builds the text by walking down from t, the type the dot has at the start. The text and the
  // set of opened records stay in the object, so a second call would append to the first result;
  // the test makes a new MemberTemplate for each text.
  std::string Make(const platform::Type* t) {
    Add(t, 0);
    return out_;
  }

 private:
  // Gives one argument for a parameter of type p. Each result starts with a space, since Add
  // appends it straight to the method's name or to the argument before it.
  std::string ArgFor(const platform::Type* p) {
    // The text is a date layout, so that FormatAs gets something it can use; other methods that
    // take a text are given the same one.
    if (p == &platform::kStringType) return " \"02-01-2006\"";
    if (p != nullptr && p->kind == platform::Kind::kInt) return " 1";
    // Inside nested {{with}} and {{range}} blocks the dot is no longer the Document, so the time,
    // and the location in the next test, are fetched through $, which keeps the value the template
    // was started with.
    if (p == platform::TypeOf<platform::Time>()) return " $.Created";
    if (p == platform::LocationType()) return " $.Created.Location";
    // A list parameter is given nil. What is left gets the dot, which suits only a parameter that
    // takes the value the dot holds at that point.
    if (p != nullptr && p->kind == platform::Kind::kList) return " nil";
    return " .";
  }

  // Writes the actions for a value of type t, which the dot holds when they run. The opening and
  // closing actions around a nested call are written by the caller, so an early return leaves an
  // empty block but not an unclosed one.
  void Add(const platform::Type* t, int depth) {
    // Bounds the descent where seen_ does not: the element of a list or map is entered without
    // being looked up there, so a record that holds a list of its own type would otherwise be
    // followed without end.
    if (depth > 6) return;
    switch (t->kind) {
      case platform::Kind::kList:
      case platform::Kind::kMap:
        // Elements of the interface type have no members that can be told beforehand, so no loop
        // is written for them.
        if (t->elem && t->elem != &platform::kInterfaceType) {
          out_ += "{{range .}}";
          Add(t->elem, depth + 1);
          out_ += "{{end}}";
        }
        return;
      default:
        break;
    }
    out_ += "{{.}}";
    for (std::string_view name : model_.MemberNames(t)) {
      StaticMember m = model_.Find(t, name);
      if (m.method) {
        // Methods with more than one result are left out in both modes, because a template cannot
        // call them: kFaults has .Created.Clock with its 3 results as an error. Those that return
        // an error are left out only when failing_ is false, for the text that is rendered on the
        // instance.
        if ((m.method->returns_error && !failing_) || m.method->results > 1) continue;
        out_ += "{{." + std::string(name);
        // One argument for each parameter, so AddDate with its three integers comes out as
        // "{{.AddDate 1 1 1}}", a text the test searches for.
        for (const platform::Type* p : m.method->params) out_ += ArgFor(p);
        out_ += "}}";
        continue;
      }
      // A field without a known type has no members to follow, so nothing is written for it.
      if (!m.field || !m.type.IsTyped()) continue;
      // {{with}} moves the dot to the field, so the nested actions can start at the dot again.
      // When the page is rendered an empty field skips the block, while the type check reads it
      // all the same.
      out_ += "{{with ." + std::string(name) + "}}";
      // The insert runs for each field, and its result tells whether the type is new. A record
      // type is opened at the first field that has it, and later fields of that type get an empty
      // block; texts, numbers, lists and maps are written out again each time. Without this the
      // text would repeat a record for every path that leads to it.
      if (seen_.insert(m.type.type).second || m.type.type->kind != platform::Kind::kRecord) Add(m.type.type, depth + 1);
      out_ += "{{end}}";
    }
  }

  // Held by reference, so the model has to outlive this object.
  const TypeModel& model_;
  // True for the text that is only checked, false for the one that is also rendered.
  const bool failing_;
  std::string out_;
  // Record and other types already reached through a field, told apart by the address of their
  // description. The type Make starts from and the elements of lists and maps are not entered when
  // Add descends into them.
  std::set<const platform::Type*> seen_;
};

// Two generated texts back two claims: the checker finds nothing wrong with members used
// correctly, methods that may fail included, and the engine renders the text without those
// methods.
TEST(CheckTemplateTest, EveryMemberUsedCorrectlyChecksCleanAndRenders) {
  TypeModel model(DocumentInstance());
  // Stands after the generated text, where all blocks are closed and the dot is the Document
  // again, so .Memo, .Medication and .Episodes can be read straight from it.
  const std::string functions =
      "{{MultiLine .Memo}}{{reformatDate .Memo \"a\" \"b\"}}{{range .Medication}}{{YieldDosage .}}{{end}}"
      "{{CalcTextareaHeight .Memo}}{{Includes .Extra.list \"x\"}}{{ConvertLinebreaks .Memo}}{{JSON .Patient}}"
      "{{HasEndDates .Episodes}}{{EndDateInPast .Patient.Birthdate}}";
  std::string text = MemberTemplate(model, true).Make(model.Root().type) + functions;
  // These three searches prove that the walk got as far as the methods of dates and gave them
  // arguments of the right number and kind. A generator that stopped early would write a shorter
  // text, and the clean check below would then prove little.
  EXPECT_NE(text.find("{{.Year}}"), std::string::npos);
  EXPECT_NE(text.find("{{.FormatAs \"02-01-2006\"}}"), std::string::npos);
  EXPECT_NE(text.find("{{.AddDate 1 1 1}}"), std::string::npos);
  EXPECT_EQ(Show(CheckTemplate(text)), "");

  // The engine agrees: the text renders on the Document without error (but
  // for methods that fail on an empty record).
  text = MemberTemplate(model, false).Make(model.Root().type) + functions;
  // Named and given functions just as CheckTemplate does it, so that the engine and the checker
  // read the text under the same conditions.
  htmltemplate::Template t(transcarta::kTemplateName);
  t.Funcs(transcarta::TemplateFunctions());
  ASSERT_FALSE(t.Parse(text));
  std::string page;
  util::StringWriter sink(&page);
  // The instance is at once the source of the types and the data rendered. A member the model
  // lists but the engine cannot evaluate shows up as an error here, provided the blocks around it
  // are entered.
  util::Error err = t.Execute(sink, DocumentInstance());
  EXPECT_FALSE(err) << err.Text();
}

}  // namespace
}  // namespace check

namespace check {
namespace {

// The engine's own words for an execution error: the text after the last
// "executing ... at <...>: ", and its place (column from 1).
std::string EngineFault(std::string_view err) {
  // Texts of the form "template: NAME:LINE:COL: executing ... at <...>: MESSAGE" are taken apart,
  // NAME being that of the page template. What lies between this lead and ": executing" is the
  // place.
  const std::string lead = "template: " + std::string(transcarta::kTemplateName) + ":";
  // Searched from the back, so that a ">: " inside the quoted action does not cut the message too
  // early.
  std::size_t at = err.rfind(">: ");
  std::size_t end = err.find(": executing");
  if (err.substr(0, lead.size()) != lead || at == std::string_view::npos || end == std::string_view::npos)
    return std::string(err);
  std::string_view loc = err.substr(lead.size(), end - lead.size());
  std::size_t colon = loc.find(':');
  int line = std::stoi(std::string(loc.substr(0, colon)));
  // The engine counts columns from 0 and the tables from 1, hence the 1 added in the result:
  // "1:10" becomes "1:11". A place that names only a line leaves col at 0 and so gives column 1.
  int col = colon == std::string_view::npos ? 0 : std::stoi(std::string(loc.substr(colon + 1)));
  return std::to_string(line) + ":" + std::to_string(col + 1) + ": " + std::string(err.substr(at + 3));
}

// The checker's finding without what it adds to the engine's text: the
// call site, the types a value may have, a suggestion, the kinds compared.
std::string CheckerFault(const Finding& f) {
  std::string m = f.message;
  // Each tail found shortens the message from there on. "... in type deconstruct.Patient; did you
  // mean Name?; in "t", called at ..." first loses the call site and then the suggestion, and ends
  // with the type's name. The tails that start with a colon cut the kinds or types named after a
  // comparison fault. A row of kFaults whose message adds something else needs its own tail here,
  // or the engine's text will not match.
  for (const char* tail :
       {"; in \"", " (the value may be", "; did you mean", " (a record that", ": a ", ": 'E'", ": deconstruct"}) {
    std::size_t at = m.find(tail);
    if (at != std::string::npos) m.resize(at);
  }
  // The column is left out, because the comparison with the engine goes by line and message only.
  return std::to_string(f.line) + ": " + m;
}

// The engine's text without the values it prints, which no static check
// can know: "non-comparable type {…}: T" is "non-comparable type T".
std::string WithoutValues(std::string m) {
  constexpr std::size_t npos = std::string::npos;
  // The end of a name (no space, no colon) that starts at `from`.
  auto name_end = [&](std::size_t from) { return m.find_first_of(" :", from); };
  // "non-comparable types …: A, B: …" is "non-comparable types A, B": the
  // last place after the prefix where ": A, B: " stands.
  constexpr std::string_view kTypes = "non-comparable types ";
  if (std::size_t at = m.find(kTypes); at != npos) {
    // Goes backwards from the end, since the values printed before the types may hold ": "
    // themselves. p is lowered after the comparison, so the body still sees the first position
    // behind the prefix.
    for (std::size_t p = m.size(); p-- > at + kTypes.size();) {
      if (m.compare(p, 2, ": ") != 0) continue;
      std::size_t a_end = name_end(p + 2);
      // The first name has to end in a comma with a space behind it. It starts at p + 2 and needs
      // at least one character before the comma, so that space can come no earlier than p + 4.
      if (a_end == npos || m[a_end] != ' ' || a_end < p + 4 || m[a_end - 1] != ',') continue;
      std::size_t b_end = name_end(a_end + 1);
      // The second name must not be empty, and ": " has to follow it, with the second value
      // behind.
      if (b_end == npos || b_end == a_end + 1 || m.compare(b_end, 2, ": ") != 0) continue;
      // In "non-comparable types 1: T, U: 2" p is 22, a_end 26 and b_end 28. The first name is the
      // one character at 24, without its comma, the second the one at 27, and the result is
      // "non-comparable types T, U".
      return m.substr(0, at) + std::string(kTypes) + m.substr(p + 2, a_end - 1 - (p + 2)) + ", " +
             m.substr(a_end + 1, b_end - (a_end + 1));
    }
  }
  // "non-comparable type …: T" is "non-comparable type T", T a name at the end.
  constexpr std::string_view kType = "non-comparable type ";
  if (std::size_t at = m.find(kType); at != npos) {
    // The last colon counts only when it lies behind the prefix and a single name runs from it to
    // the end: "non-comparable type 1: T" becomes "non-comparable type T". In "error calling eq:
    // non-comparable type T" the colon stands before the prefix, so the text stays as it is.
    std::size_t colon = m.rfind(':');
    if (colon != npos && colon >= at + kType.size() && m.compare(colon, 2, ": ") == 0 && colon + 2 < m.size() &&
        name_end(colon + 2) == npos) {
      return m.substr(0, at) + std::string(kType) + m.substr(colon + 2);
    }
  }
  return m;
}

// Each fault of the table that fails a render fails it, on a record that
// reaches it, with the checker's text on the checker's line.
TEST(CheckTemplateTest, EngineFailsWithTheCheckersText) {
  // Reached only by records other than the instance (an empty list, an
  // .Extra value, a memo), or failing first on a data fault of the instance.
  const std::set<std::string> kOtherRecords = {"field misspelt, in an .Extra branch",
                                               "field of a map value",
                                               "function of a text",
                                               "variable given a number in a loop",
                                               "variable of a loop or its start",
                                               "variable of a branch passed to a template",
                                               "method of a method result",
                                               "range over a number"};
  // Walks kFaults alone, since a warning by itself does not make a render fail.
  for (const FaultCase& c : kFaults) {
    // A new template for each row, so that a {{define}} from one row is not there for the next.
    htmltemplate::Template t(transcarta::kTemplateName);
    t.Funcs(transcarta::TemplateFunctions());
    // A text that does not parse cannot be executed; its message is compared in
    // ReportsEachFaultAtItsPlace.
    if (t.Parse(c.text)) continue;
    std::string page;
    util::StringWriter sink(&page);
    // On a stack as large as the program's, so that a template that calls
    // itself without end meets the engine's depth limit before the stack's.
    util::Error err;
    util::RunOnLargeStack([&] { err = t.Execute(sink, DocumentInstance()); });
    // Stays empty when the render succeeds. That is accepted for the rows in kOtherRecords, which
    // need another record to fail; for the others the assertion below reports it.
    std::string engine = err ? WithoutValues(EngineFault(err.Text())) : std::string();
    // Escaping errors are compared by the table itself.
    if (engine.rfind("html/template:", 0) == 0 || kOtherRecords.count(c.name)) continue;
    ASSERT_FALSE(engine.empty()) << c.name << ": renders";
    std::string line = engine.substr(0, engine.find(':'));
    // The engine's text is "LINE:COL: MESSAGE" by now. The line ends at the first colon and the
    // message starts behind the first space after it, so "1:11: can't ..." is split into "1" and
    // "can't ...".
    std::string text = engine.substr(engine.find(' ', engine.find(':')) + 1);
    // The engine stops at its first error while the checker goes on, so a row may have more
    // findings than the one the engine names. It is enough that one of them agrees.
    std::set<std::string> checker;
    for (const Finding& f : CheckTemplate(c.text)) checker.insert(CheckerFault(f));
    // The name is made a std::string because comparing two character pointers would compare
    // addresses and not letters.
    if (c.name == std::string("range over a record")) {
      // The engine prints the value; the checker names its type.
      EXPECT_EQ(text.substr(0, 26), "range can't iterate over n") << c.name;
      continue;
    }
    // The key has the form CheckerFault returns, the line, ": " and the message. The set holds
    // equal findings once, so a match counts 1 even if two of them differ only in column or call
    // site.
    EXPECT_EQ(checker.count(line + ": " + text), 1u) << c.name << "\n  engine: " << engine;
  }
}

}  // namespace
}  // namespace check
