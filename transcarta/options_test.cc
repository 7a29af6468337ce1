/*
 * Tests the command line, the options file, the listing, the usage line and the decoding of extra
 * data, mostly with tables of inputs and expected results. Each case starts from its own Options
 * and diagnostics text, so cases do not affect one another. Command-line faults must end with the
 * shared listing, while options file faults must give a single line without it. Only the usage
 * line test changes state of the whole process, the time zone, and it clears that again before it
 * ends.
 */
#include "transcarta/options.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace transcarta {
namespace {

using platform::Dyn;

// The entries stand in name order, not in the order of their definition. Only fold-medication
// shows a default, since the others are false or empty. The help test and the malformed test
// compare against this text byte for byte, so a new option or a changed help text must be entered
// here too.
const char kListing[] =
    "Usage of prog:\n"
    "  -csrf-token string\n"
    "    \tCSRF Token for pushback, also enables pushback form\n"
    "  -error-status\n"
    "    \tExit with status 1 when an error block was written or the page could not be written\n"
    "  -extra-data string\n"
    "    \tExtra data for template in json format\n"
    "  -fold-medication\n"
    "    \tFold medication (default true)\n"
    "  -options-file string\n"
    "    \tRead options from this file, one name=value a line, before the command line's\n"
    "  -patientname string\n"
    "    \tOverwrite patient name. If firstname is not present in provided name the viewer tries to locate it in de "
    "edi and append it to the provided name (MicroHIS fix)\n"
    "  -verbose-icpc-description\n"
    "    \tShow verbose icpc description\n"
    "  -version\n"
    "    \tPrint the program's name and version, and exit\n";

TEST(ParseOptions, ReadsOptionsAndPositionals) {
  // Every row gives the full expected state, so an option the row does not mention is checked to
  // have kept its default: true, false and two empty texts.
  struct Case {
    std::vector<std::string> args;
    bool fold, verbose;
    std::string csrf, extra;
    std::vector<std::string> positional;
  } cases[] = {
      {{}, true, false, "", "", {}},
      {{"m.json", "t.html", "f.edi", "more"}, true, false, "", "", {"m.json", "t.html", "f.edi", "more"}},
      // A boolean alone is true; it takes a value only after "=".
      {{"-fold-medication=false", "-verbose-icpc-description", "m"}, false, true, "", "", {"m"}},
      {{"--fold-medication=F", "--verbose-icpc-description=1"}, false, true, "", "", {}},
      {{"-fold-medication=0", "-fold-medication"}, true, false, "", "", {}},  // last one wins
      {{"-fold-medication", "false", "m"}, true, false, "", "", {"false", "m"}},
      // Text options: after "=" or as the next argument, whatever it holds.
      {{"-csrf-token", "tok", "--extra-data={\"a\":1}", "m"}, true, false, "tok", "{\"a\":1}", {"m"}},
      {{"-csrf-token=a=b", "-extra-data="}, true, false, "a=b", "", {}},
      {{"-csrf-token", "--", "m"}, true, false, "--", "", {"m"}},
      {{"-csrf-token", "-x"}, true, false, "-x", "", {}},
      // The first non-option, a lone "-", or "--" (dropped) ends the options.
      {{"m", "-csrf-token=x"}, true, false, "", "", {"m", "-csrf-token=x"}},
      {{"-", "-csrf-token=x"}, true, false, "", "", {"-", "-csrf-token=x"}},
      {{"--", "-csrf-token=x", "--"}, true, false, "", "", {"-csrf-token=x", "--"}},
      {{"-csrf-token=x", "", "m"}, true, false, "x", "", {"", "m"}},
  };
  for (const Case& c : cases) {
    Options o;
    std::string diag;
    std::string joined;
    // The brackets show where each argument begins and ends in a failure message; an empty
    // argument appears as "[]".
    for (const auto& a : c.args) joined += "[" + a + "]";
    EXPECT_EQ(ParseOptions("prog", c.args, &o, &diag), FlagSet::Outcome::kOk) << joined;
    // A successful parse must write no diagnostics at all.
    EXPECT_EQ(diag, "") << joined;
    EXPECT_EQ(o.fold_medication, c.fold) << joined;
    EXPECT_EQ(o.verbose_icpc_description, c.verbose) << joined;
    EXPECT_EQ(o.csrf_token, c.csrf) << joined;
    EXPECT_EQ(o.extra_data, c.extra) << joined;
    EXPECT_EQ(o.args, c.positional) << joined;
  }
}

TEST(ParseOptions, BooleanSpellings) {
  for (const char* t : {"1", "t", "T", "TRUE", "true", "True"}) {
    Options o;
    // False is also this option's default, so a spelling that was accepted but not stored would be
    // caught below.
    o.verbose_icpc_description = false;
    std::string diag;
    EXPECT_EQ(ParseOptions("p", {std::string("-verbose-icpc-description=") + t}, &o, &diag), FlagSet::Outcome::kOk);
    EXPECT_TRUE(o.verbose_icpc_description) << t;
  }
  // The false spellings use fold-medication because its default is true: a value that was not
  // stored would leave it true.
  for (const char* f : {"0", "f", "F", "FALSE", "false", "False"}) {
    Options o;
    std::string diag;
    EXPECT_EQ(ParseOptions("p", {std::string("-fold-medication=") + f}, &o, &diag), FlagSet::Outcome::kOk);
    EXPECT_FALSE(o.fold_medication) << f;
  }
}

TEST(ParseOptions, HelpWritesTheListing) {
  // "-help=1" is accepted because the value is cut off before the name is compared. The arguments
  // after the help option are never looked at.
  for (const char* h : {"-h", "-help", "--h", "--help", "-help=1"}) {
    Options o;
    std::string diag;
    EXPECT_EQ(ParseOptions("prog", {h, "m", "t"}, &o, &diag), FlagSet::Outcome::kHelp) << h;
    // The listing stands alone here, with no complaint line before it.
    EXPECT_EQ(diag, kListing) << h;
  }
}

TEST(ParseOptions, MalformedGivesComplaintAndListing) {
  // Complaints about a name show one hyphen however many were typed, so "--fold" is reported as
  // "-fold"; syntax complaints repeat the argument as typed. "--fold" also shows that a shortened
  // name does not match fold-medication.
  struct Case {
    std::vector<std::string> args;
    std::string complaint;
  } cases[] = {
      {{"-x"}, "flag provided but not defined: -x"},
      {{"--fold"}, "flag provided but not defined: -fold"},
      {{"-x=1", "m", "t"}, "flag provided but not defined: -x"},
      {{"-csrf-token"}, "flag needs an argument: -csrf-token"},
      {{"m"}, ""},  // control: not malformed
      {{"---x"}, "bad flag syntax: ---x"},
      {{"-=x"}, "bad flag syntax: -=x"},
      {{"--=x"}, "bad flag syntax: --=x"},
      {{"-fold-medication=yes"}, "invalid boolean value \"yes\" for -fold-medication: parse error"},
      {{"-fold-medication="}, "invalid boolean value \"\" for -fold-medication: parse error"},
      {{"-verbose-icpc-description=\"\t"},
       "invalid boolean value \"\\\"\\t\" for -verbose-icpc-description: parse error"},
  };
  for (const Case& c : cases) {
    Options o;
    std::string diag;
    FlagSet::Outcome outcome = ParseOptions("prog", c.args, &o, &diag);
    // An empty complaint marks the control row, for which only the outcome is checked.
    if (c.complaint.empty()) {
      EXPECT_EQ(outcome, FlagSet::Outcome::kOk);
      continue;
    }
    EXPECT_EQ(outcome, FlagSet::Outcome::kMalformed) << c.args[0];
    // Exact equality also proves that the parse stopped at the first fault, with one complaint and
    // one listing.
    EXPECT_EQ(diag, c.complaint + "\n" + kListing) << c.args[0];
  }
}

TEST(ApplyOptionsFile, FileFirstThenTheCommandLine) {
  Options o;
  std::string diag;
  // The same arguments go to both calls below, because the second parse has to find the options
  // and positional arguments of the first. No file of this name is needed, as the text is passed
  // in directly.
  const std::vector<std::string> args = {"-options-file=secret.conf", "-fold-medication=true", "m", "t"};
  ASSERT_EQ(ParseOptions("prog", args, &o, &diag), FlagSet::Outcome::kOk);
  const char text[] =
      "# pushback\r\n"
      "csrf-token=s3cr=t \"x\"\r\n"
      "\n"
      "patientname= Jan de Vries\n"
      "fold-medication=false\n"
      "error-status=1\n"
      "extra-data={\"a\":1}";  // the last line may lack its line feed
  ASSERT_EQ(ApplyOptionsFile("prog", args, "secret.conf", text, &o, &diag), FlagSet::Outcome::kOk);
  EXPECT_EQ(diag, "");
  // The line is split at its first "=" only, the quotes are kept as part of the value, and the
  // carriage return is gone.
  EXPECT_EQ(o.csrf_token, "s3cr=t \"x\"");
  // The blank after "=" belongs to the value.
  EXPECT_EQ(o.patientname, " Jan de Vries");
  EXPECT_TRUE(o.fold_medication);  // the command line has the last word
  // Set by the file alone: the arguments do not mention it, so the second parse leaves it true.
  EXPECT_TRUE(o.error_status);
  EXPECT_EQ(o.extra_data, "{\"a\":1}");
  // The file's pass starts with this field empty, so the name can only come from parsing the
  // arguments again; the same holds for the positional arguments.
  EXPECT_EQ(o.options_file, "secret.conf");
  EXPECT_EQ(o.args, (std::vector<std::string>{"m", "t"}));
}

TEST(ApplyOptionsFile, FaultsNameTheFileAndLineButNotTheValue) {
  using namespace std::string_view_literals;
  struct Case {
    // A string_view, so that the row with a zero byte keeps its full length; as a plain C string
    // it would end at that byte. In the row that starts with a hyphen, the hyphen is part of the
    // name, which is why its complaint shows two.
    std::string_view text;
    const char* complaint;
  } cases[] = {
      {"csrf-token=a\nsecret\n", "options file o.conf:2: not of the form name=value\n"},
      {"\n\n=secret", "options file o.conf:3: no option name before \"=\"\n"},
      {"csrf-token=se\0cret"sv, "options file o.conf:1: holds a zero byte\n"},
      {"# x\ntoken=secret\n", "options file o.conf:2: flag provided but not defined: -token\n"},
      {"-csrf-token=secret\n", "options file o.conf:1: flag provided but not defined: --csrf-token\n"},
      {"fold-medication=no\n",
       "options file o.conf:1: invalid boolean value \"no\" for -fold-medication: parse error\n"},
      {"options-file=x\n", "options file o.conf:1: -options-file cannot be set in an options file\n"},
      {"version=true\n", "options file o.conf:1: -version cannot be set in an options file\n"},
  };
  for (const Case& c : cases) {
    Options o;
    // Set beforehand so that a replaced Options would show: its token would be empty or come from
    // the file.
    o.csrf_token = "kept";
    std::string diag;
    EXPECT_EQ(ApplyOptionsFile("prog", {"m", "t"}, "o.conf", c.text, &o, &diag), FlagSet::Outcome::kMalformed)
        << c.complaint;
    // Equality also shows that no listing follows the complaint.
    EXPECT_EQ(diag, c.complaint);
    EXPECT_EQ(o.csrf_token, "kept");  // left as it was
  }
}

TEST(ReadOptionsFile, AMissingFileIsNamed) {
  Options o;
  std::string diag;
  // The first parse succeeds although the file does not exist, since it only records the path.
  ASSERT_EQ(ParseOptions("prog", {"-options-file", "/nonexistent/o.conf"}, &o, &diag), FlagSet::Outcome::kOk);
  EXPECT_EQ(ReadOptionsFile("prog", {"-options-file", "/nonexistent/o.conf"}, &o, &diag), FlagSet::Outcome::kMalformed);
  // The path appears twice: once in the prefix added by ReadOptionsFile, and once in the error
  // from opening the file.
  EXPECT_EQ(diag, "options file /nonexistent/o.conf: open /nonexistent/o.conf: no such file or directory\n");
}

TEST(FlagSet, ListingOfOneLetterAndTextDefaults) {
  // Needs no initial value, because defining the option stores the default in it.
  bool b;
  std::string s;
  FlagSet f("x");
  // Defined before "name" but listed after it, as the listing is sorted. "  -v" is exactly four
  // bytes long, the limit for keeping the help on the same line.
  f.Bool("v", &b, false, "verbose");
  // Covers a line break in the help, which must be indented like the first line, and a quote in
  // the default, which must be escaped.
  f.String("name", &s, "a\"b", "line one\nline two");
  EXPECT_EQ(f.Usage(),
            "Usage of x:\n"
            "  -name string\n"
            "    \tline one\n"
            "    \tline two (default \"a\\\"b\")\n"
            "  -v\tverbose\n");
}

TEST(UsageLine, LocalDateTimeProgramAndArguments) {
  // The number in TZ is what must be added to local time to reach UTC, so -1 lies east: 23:05:09
  // UTC becomes 00:05:09 on the next day.
  setenv("TZ", "XYZ-1", 1);  // one hour east of UTC, no zone files needed
  // Makes the C library read TZ again; localtime_r is not required to do so itself.
  tzset();
  // 2021-03-04 23:05:09 UTC is past midnight there.
  EXPECT_EQ(UsageLine("./bin/transcarta", 1614899109),
            "2021/03/05 00:05:09 ./bin/transcarta <medeur.json> <template> [file]\n");
  // The check above is an EXPECT, so this cleanup runs even when it fails, and later tests do not
  // inherit the zone.
  unsetenv("TZ");
  tzset();
}

TEST(DecodeExtraData, ObjectMembersKeepTheirKinds) {
  auto [v, err] =
      DecodeExtraData(R"( {"s":"x","n":3,"f":-1.5e2,"b":true,"z":null,"l":[1,"a",[]],"m":{"k":{"d":2}},"s":"last"} )");
  ASSERT_FALSE(err);
  // Eight members are written, but "s" occurs twice, which leaves seven.
  ASSERT_EQ(v.size(), 7u);
  EXPECT_EQ(v["s"], Dyn("last"));  // a repeated member: the later one wins
  // An integer in the text still becomes a 64-bit float.
  EXPECT_EQ(v["n"], Dyn(3.0));
  EXPECT_EQ(v["f"], Dyn(-150.0));
  EXPECT_EQ(v["b"], Dyn(true));
  EXPECT_TRUE(v["z"].IsNull());
  EXPECT_EQ(v["l"], Dyn(Dyn::Array{Dyn(1.0), Dyn("a"), Dyn(Dyn::Array{})}));
  // Nested maps are compared by value at every depth, down to the number inside "k".
  EXPECT_EQ(v["m"], Dyn(Dyn::Object{{"k", Dyn(Dyn::Object{{"d", Dyn(2.0)}})}}));
}

TEST(DecodeExtraData, NullAndEmptyObjectGiveNoEntries) {
  // The blank and the line feed around null show that white space outside the value is accepted.
  for (const char* text : {"null", " null\n", "{}"}) {
    auto [v, err] = DecodeExtraData(text);
    EXPECT_FALSE(err) << text;
    EXPECT_TRUE(v.empty()) << text;
  }
}

TEST(DecodeExtraData, FailuresLeaveNoEntries) {
  // The rows cover valid JSON of the wrong kind, then broken syntax, and last a number too large
  // for a 64-bit float, whose limit is about 1.8e308.
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"[1,2]", "json: cannot unmarshal array into Go value of type map[string]interface {}"},
      {"\"x\"", "json: cannot unmarshal string into Go value of type map[string]interface {}"},
      {"3", "json: cannot unmarshal number into Go value of type map[string]interface {}"},
      {"true", "json: cannot unmarshal bool into Go value of type map[string]interface {}"},
      {"x", "invalid character 'x' looking for beginning of value"},
      {"{\"a\":1}x", "invalid character 'x' after top-level value"},
      {"{\"a\":", "unexpected end of JSON input"},
      // A member that cannot be read, after one that could: neither is kept.
      {"{\"a\":1,\"b\":1e400}", "json: cannot unmarshal number 1e400 into Go value of type float64"},
  };
  for (const Case& c : cases) {
    auto [v, err] = DecodeExtraData(c.text);
    // Stops here if the text was accepted, since there would be no message to compare.
    ASSERT_TRUE(err) << c.text;
    EXPECT_EQ(err.Text(), c.want);
    EXPECT_TRUE(v.empty()) << c.text;
  }
}

}  // namespace
}  // namespace transcarta
