/*
 * Runs FormatFile on small interchanges in a fresh temporary directory and checks which error ends
 * the run, that no page text comes out and that the input is closed again. Put writes the template
 * and the inputs, and Run renders them with a structure root that has no content, so even a
 * readable interchange ends in an error. Leaks show as a change in NextFd between the start and
 * the end of a test.
 */
#include "transcarta/format_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "structure/errors.h"
#include "util/unexpected.h"

namespace transcarta {
namespace {

// The lowest free descriptor: it grows when a run leaks one.
int NextFd() {
  int fd = dup(0);
  close(fd);
  return fd;
}

class FormatFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/format_file_testXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    // A template that parses, so that the errors seen come from the input side or the walk.
    Put("t.html", "<p>x</p>");
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }
  std::string Put(const std::string& name, const std::string& content) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << content;
    return dir_ + "/" + name;
  }
  util::Error Run(const std::string& fname) {
    std::string page;
    util::StringWriter w(&page);
    util::Error err = FormatFile(w, fname, dir_ + "/t.html", root_, {}, "", Options{});
    // Holds for failing runs only: each one is expected to stop before it writes.
    EXPECT_EQ(page, "");
    return err;
  }

  std::string dir_;
  structure::Node root_{"$"};
};

TEST_F(FormatFileTest, InputSideErrors) {
  struct Case {
    std::string content;
    util::Error want;
  } cases[] = {
      {"", util::ErrEOF},
      {"UNB+UNO'", util::ErrEOF},                  // fewer than nine bytes
      {"UNB+UNOC:3+0123", util::ErrEOF},           // no terminator
      {"UNH+1+MEDEUR'", EdiMissingEncodingError},  // no UNB
      {"\nUNA:+.? 'UNB+UNOC:3'", EdiMissingEncodingError},
      // The input side is done; an empty structure description stops the walk.
      {"UNB+UNOY:3'UNH+1'", structure::ErrNotFound},
  };
  int fd = NextFd();
  for (const Case& c : cases) {
    EXPECT_EQ(Run(Put("in.edi", c.content)), c.want) << c.content;
    EXPECT_EQ(NextFd(), fd) << "input left open: " << c.content;
  }
}

TEST_F(FormatFileTest, InputClosedWhenTheReaderFailsUnexpectedly) {
  int fd = NextFd();
  // A single segment of 9005 bytes makes the reader throw instead of returning an error, so the
  // descriptor must be closed by stack unwinding.
  std::string path = Put("in.edi", "UNB+" + std::string(9000, 'A') + "'");
  EXPECT_THROW(Run(path), util::UnexpectedFailure);
  EXPECT_EQ(NextFd(), fd);
}

TEST_F(FormatFileTest, OpenFailureNamesThePath) {
  util::Error err = Run(dir_ + "/missing.edi");
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Text(), "open " + dir_ + "/missing.edi: no such file or directory");
}

}  // namespace
}  // namespace transcarta
