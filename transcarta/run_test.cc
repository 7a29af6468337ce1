/*
 * Runs the steps after option parsing on small scratch files and checks which error comes back,
 * that no page text is written before it, and that the input descriptor is released even when an
 * exception unwinds. Its fixture pairs a real template with a structure description that has only
 * a root, so a run that gets past UNB still fails in the walk. The patient-name corrections are
 * tested apart from that, on Documents built by hand.
 */
#include "transcarta/run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "edi/byte_source.h"
#include "structure/errors.h"
#include "transcarta/document/interchange.h"
#include "transcarta/os_file.h"
#include "util/scratch_dir_testing.h"
#include "util/unexpected.h"

namespace transcarta {
namespace {

// The lowest free descriptor: it grows when a run leaks one.
int NextFd() {
  int fd = dup(0);
  close(fd);
  return fd;
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }
  std::string Put(const std::string& name, const std::string& content) {
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the path is returned. Reusing a name truncates the earlier file.
    std::ofstream(dir_.File(name), std::ios::binary) << content;
    return dir_.File(name);
  }
  // Opens the file at path and renders it as the run does; the file is
  // closed on every way out.
  util::Error RenderFile(const std::string& path) {
    InputFile input;
    if (util::Error err = input.Open(path)) return err;
    edi::FdSource source(input.fd(), input.name());
    std::string page;
    util::StringWriter w(&page);
    util::Error err = Render(w, source, {root_, tmpl_, {}}, Options{}).err;
    // Holds only for inputs that fail before the template executes; a successful run would leave
    // the template's paragraph here.
    EXPECT_EQ(page, "");
    return err;
  }

  util::testing::ScratchDir dir_{"run_test"};
  structure::FormatNode root_{"$"};
  PageTemplate tmpl_ = ParseTemplate("<p>x</p>");
};

TEST_F(RenderTest, InputSideErrors) {
  struct Case {
    std::string content;
    util::Error want;
  } cases[] = {
      {"", util::ErrEOF},
      {"UNB+UNO'", util::ErrEOF},                          // fewer than nine bytes
      {"UNB+UNOC:3+0123", util::ErrEOF},                   // no terminator
      {"UNH+1+MEDEUR'", document::ErrEdiMissingEncoding},  // no UNB
      {"\nUNA:+.? 'UNB+UNOC:3'", document::ErrEdiMissingEncoding},
      // The input side is done; an empty structure description stops the walk.
      {"UNB+UNOY:3'UNH+1'", structure::ErrNotFound},
  };
  int fd = NextFd();
  for (const Case& c : cases) {
    // Errors compare by identity, so the wanted values must be the named constants themselves, not
    // new errors with equal text.
    EXPECT_EQ(RenderFile(Put("in.edi", c.content)), c.want) << c.content;
    EXPECT_EQ(NextFd(), fd) << "input left open: " << c.content;
  }
}

TEST_F(RenderTest, InputClosedWhenTheReaderFailsUnexpectedly) {
  int fd = NextFd();
  std::string path = Put("in.edi", "UNB+" + std::string(9000, 'A') + "'");
  // The cast discards the result explicitly, since Error is nodiscard.
  EXPECT_THROW(static_cast<void>(RenderFile(path)), util::UnexpectedFailure);
  EXPECT_EQ(NextFd(), fd);
}

TEST_F(RenderTest, OpenFailureNamesThePath) {
  util::Error err = RenderFile(dir_.File("missing.edi"));
  ASSERT_TRUE(err);
  // The text is compared because an error made with Error::New equals only its own copies.
  EXPECT_EQ(err.Text(), "open " + dir_.File("missing.edi") + ": no such file or directory");
}

TEST(PatientNameFixes, OverwriteKeepsOrAppendsTheFirstName) {
  struct Case {
    const char* given;
    const char* first;
    const char* want;
  } cases[] = {
      {"J. de Vries", "Jan", "J. de Vries (Jan)"},
      {"J. Jansen", "Jan", "J. Jansen"},  // the first name occurs inside the surname
      {"J. de Vries", "jan", "J. de Vries (jan)"},
      {"de Vries", "GEENROEPNAAM", "de Vries"},
      {"de Vries", "", "de Vries"},
  };
  for (const Case& c : cases) {
    document::Document doc;
    // Name is a view, so its characters are stored in the Document's own texts.
    doc.Patient.Name = doc.Texts().Add("from the message");
    doc.Patient.StructuredName.Firstname = doc.Texts().Add(c.first);
    OverwritePatientName(doc, c.given);
    EXPECT_EQ(doc.Patient.Name, c.want) << c.given << " / " << c.first;
    EXPECT_EQ(doc.Patient.StructuredName.Firstname, c.first);
  }
}

TEST(PatientNameFixes, ConverterFixRemovesOnlyTheFirstMarker) {
  struct Case {
    const char* name;
    const char* want;
  } cases[] = {
      {"J. GEENROEPNAAM de Vries", "J.  de Vries"},
      {"GEENROEPNAAM GEENROEPNAAM", " GEENROEPNAAM"},
      {"J. de Vries", "J. de Vries"},
  };
  for (const Case& c : cases) {
    document::Document doc;
    doc.Patient.Name = doc.Texts().Add(c.name);
    // In the first case the marker is found at offset 3 and its 12 characters are erased; the
    // spaces on both sides stay, which leaves two.
    ApplyConverterFixes(doc);
    EXPECT_EQ(doc.Patient.Name, c.want) << c.name;
  }
}

}  // namespace
}  // namespace transcarta
