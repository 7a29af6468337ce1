/*
 * Drives RunCheck in-process and compares its exit status and its two output strings, mostly as
 * exact text. Check feeds standard input through a pipe, while the fixture's Write puts templates
 * in the test temporary directory. The tests also open examples/template.html by relative path, so
 * they must run from a directory that holds it.
 */
#include "check/cli.h"

#include <gtest/gtest.h>

#include <unistd.h>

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

// A failed pipe or write yields status -1, which matches none of the exit statuses, so the test's
// status check fails.
Outcome Check(const std::vector<std::string>& args, const std::string& input = "") {
  Outcome r;
  int fds[2];
  if (pipe(fds) != 0) return {-1, "", "pipe"};
  // Small inputs fit the pipe's buffer: written before the run reads them.
  if (write(fds[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) return {-1, "", "write"};
  // The write end must be closed before the run: while it stays open, ReadAll never sees the end
  // of input and blocks.
  close(fds[1]);
  r.status = RunCheck("transcarta-check", args, &r.out, &r.err, fds[0]);
  close(fds[0]);
  return r;
}

class CliTest : public ::testing::Test {
 protected:
  // The directory is shared, so each test picks its own file name. The temporary stream closes at
  // the end of its statement, so the file is complete before its path is returned.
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
  // Two dashes work like one.
  r = Check({"--json", bad});
  EXPECT_EQ(r.status, kExitFindings);
  EXPECT_EQ(
      r.out,
      "{\"file\":\"" + bad +
          "\",\"line\":2,\"col\":11,\"severity\":\"error\",\"message\":\"can't evaluate field Nmae in type deconstruct.Patient; did you mean "
          "Name?\"}\n{\"file\":\"" +
          bad +
          "\",\"line\":2,\"col\":20,\"severity\":\"error\",\"message\":\"error calling len: len of type "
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
  // The unreadable file comes first, so the later finding must not lower the status to
  // kExitFindings.
  EXPECT_EQ(r.status, kExitUsage);
  EXPECT_EQ(r.err, "transcarta-check: open no/such.html: no such file or directory\n");
  EXPECT_EQ(r.out, bad + ":1:3: can't evaluate field Nope in type *document.Document\n");
}

// Warnings are printed but count for the exit status only with -Werror.
TEST_F(CliTest, WarningsCountOnlyWithWerror) {
  // The define action opens at column 1. It takes 14 characters, "x" one and the end action 7, so
  // the if action opens at 23 and its condition "false" starts at 28.
  std::string warn = Write("warn.html", "{{define \"u\"}}x{{end}}{{if false}}{{.Memo}}{{end}}");
  Outcome r = Check({warn});
  EXPECT_EQ(r.status, kExitClean);
  EXPECT_EQ(r.out, warn + ":1:1: warning: template \"u\" is defined but never called\n" + warn +
                       ":1:28: warning: this branch never runs: its condition is false\n");
  EXPECT_EQ(Check({"-Werror", warn}).status, kExitFindings);
  r = Check({"-json", warn});
  EXPECT_NE(r.out.find("\"line\":1,\"col\":1,\"severity\":\"warning\",\"message\":\"template"), std::string::npos)
      << r.out;
}

TEST_F(CliTest, DashReadsStandardInput) {
  Outcome r = Check({"-", "examples/template.html"}, "<p>{{.Nope}}</p>");
  EXPECT_EQ(r.status, kExitFindings);
  EXPECT_EQ(r.out, "<stdin>:1:6: can't evaluate field Nope in type *document.Document\n");
  EXPECT_EQ(Check({"-"}, "{{.Memo}}").status, kExitClean);
  // Standard input is read once.
  r = Check({"-", "-"}, "{{.Memo}}");
  // The first "-" is clean, yet the refused second one decides the status.
  EXPECT_EQ(r.status, kExitUsage);
  EXPECT_EQ(r.err, "transcarta-check: read <stdin>: standard input named more than once\n");
}

// Under -json an unreadable file is a line among the findings; the exit
// status says so over any finding.
TEST_F(CliTest, UnreadableFileUnderJsonIsALine) {
  std::string bad = Write("bad3.html", "{{.Nope}}");
  Outcome r = Check({"-json", "no/such.html", bad});
  EXPECT_EQ(r.status, kExitUsage);
  EXPECT_EQ(r.err, "");
  // Takes only the first line, newline included, since the finding for the readable file follows
  // it.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
            "{\"file\":\"no/such.html\",\"line\":0,\"col\":0,\"severity\":\"fatal\",\"message\":\"open "
            "no/such.html: no such file or directory\"}\n");
  EXPECT_NE(r.out.find("\"col\":3,"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace check
