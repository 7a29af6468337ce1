#include "check/cli.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace check {
namespace {

struct Outcome {
  int status;
  std::string out, err;
};

Outcome Check(const std::vector<std::string>& args) {
  Outcome r;
  r.status = RunCheck("transcarta-check", args, &r.out, &r.err);
  return r;
}

class CliTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

TEST_F(CliTest, CleanTemplateExitsZero) {
  Outcome r = Check({"examples/template.html"});
  EXPECT_EQ(r.status, kExitClean);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST_F(CliTest, FindingsAsLinesAndAsJson) {
  std::string bad = Write("bad.html", "<p>\n{{.Patient.Nmae}}{{len .GP}}</p>");
  Outcome r = Check({"examples/template.html", bad});
  EXPECT_EQ(r.status, kExitFindings);
  EXPECT_EQ(r.out, bad + ":2:11: can't evaluate field Nmae in type deconstruct.Patient; did you mean Name?\n" + bad +
                       ":2:20: error calling len: len of type deconstruct.Practitioner\n");
  r = Check({"--json", bad});
  EXPECT_EQ(r.status, kExitFindings);
  EXPECT_EQ(r.out, "{\"file\":\"" + bad +
                       "\",\"line\":2,\"col\":11,\"message\":\"can't evaluate field Nmae in type deconstruct.Patient; did you mean "
                       "Name?\"}\n{\"file\":\"" +
                       bad + "\",\"line\":2,\"col\":20,\"message\":\"error calling len: len of type "
                             "deconstruct.Practitioner\"}\n");
}

TEST_F(CliTest, UsageErrorsAndUnreadableFilesExitTwo) {
  EXPECT_EQ(Check({}).status, kExitUsage);
  Outcome r = Check({"-jsn", "examples/template.html"});
  EXPECT_EQ(r.status, kExitUsage);
  EXPECT_NE(r.err.find("flag provided but not defined: -jsn"), std::string::npos) << r.err;
  EXPECT_EQ(Check({"-json=maybe", "examples/template.html"}).status, kExitUsage);
  // The other files are still checked.
  std::string bad = Write("bad2.html", "{{.Nope}}");
  r = Check({"no/such.html", bad});
  EXPECT_EQ(r.status, kExitUsage);
  EXPECT_EQ(r.err, "transcarta-check: open no/such.html: no such file or directory\n");
  EXPECT_EQ(r.out, bad + ":1:3: can't evaluate field Nope in type *document.Document\n");
}

}  // namespace
}  // namespace check
