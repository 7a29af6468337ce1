// Runs the conformance cases (testdata/*.jsonl: one JSON object per line with
// name, template, data, status, output and, for a failing case, error, made
// with bench/go/template/casegen) through the driver and compares the exit
// status, the output and the error text (as written to standard error, with
// its newline) byte for byte.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dyn.h"
#include "tools/tmplrun/driver.h"

namespace htmltemplate {
namespace {

struct Case {
  std::string name;
  std::string tmpl;
  platform::Dyn data;
  int status = 0;
  std::string output;
  bool has_error = false;
  std::string error;
};

std::vector<Case> LoadCases(const std::string& path, std::string* error) {
  std::vector<Case> cases;
  std::ifstream in(path);
  if (!in) {
    *error = "cannot open " + path;
    return cases;
  }
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (line.empty()) continue;
    util::Result<platform::Dyn> r = platform::DecodeJson(line);
    if (r.err || r.value.kind() != platform::Dyn::Kind::kObject) {
      *error = path + ":" + std::to_string(n) + ": bad case line";
      return {};
    }
    const auto& o = r.value.AsObject();
    Case c;
    c.name = o.at("name").AsString();
    c.tmpl = o.at("template").AsString();
    if (auto it = o.find("data"); it != o.end()) c.data = it->second;
    c.status = static_cast<int>(o.at("status").AsNumber());
    c.output = o.at("output").AsString();
    if (auto it = o.find("error"); it != o.end()) {
      c.has_error = true;
      c.error = it->second.AsString();
    }
    cases.push_back(std::move(c));
  }
  return cases;
}

void RunFile(const std::string& path, bool required) {
  std::string error;
  std::vector<Case> cases = LoadCases(path, &error);
  if (!error.empty()) {
    if (required) ADD_FAILURE() << error;
    return;
  }
  int failed = 0;
  for (const Case& c : cases) {
    DriverOutcome r = RunDriverOn(c.tmpl, c.data);
    // On a parse error nothing is written.
    bool ok = r.status == c.status && r.output == c.output && (!c.has_error || r.error + "\n" == c.error);
    if (!ok) {
      ++failed;
      ADD_FAILURE() << c.name << "\n  template: " << c.tmpl << "\n  want status " << c.status << " output [" << c.output
                    << "]\n  got  status " << r.status << " output [" << r.output << "]\n  want error [" << c.error
                    << "]\n  got  error [" << r.error << "]";
    }
  }
  EXPECT_EQ(failed, 0) << "of " << cases.size() << " cases in " << path;
}

TEST(Conformance, PublicCases) { RunFile("tools/tmplrun/testdata/public.jsonl", true); }
TEST(Conformance, CoreCases) { RunFile("tools/tmplrun/testdata/core_cases.jsonl", false); }
TEST(Conformance, EscapeCases) { RunFile("tools/tmplrun/testdata/escape_cases.jsonl", false); }
TEST(Conformance, EdgeCases) { RunFile("tools/tmplrun/testdata/edge_cases.jsonl", true); }
// Parse errors: their lines, "started at" suffixes and quoted tokens.
TEST(Conformance, ParseErrorCases) { RunFile("tools/tmplrun/testdata/parse_error_cases.jsonl", true); }

}  // namespace
}  // namespace htmltemplate
