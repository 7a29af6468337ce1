// A record whose contacts are read in pieces on worker threads gives the
// page, the warnings, the error or the unexpected failure that reading them
// on one thread gives, with both streams in the same order: for records
// that end well, that fail part way, that end their contacts early, and for
// a description under which a piece's walk cannot be trusted.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "edi/byte_source.h"
#include "platform/warn.h"
#include "structure/load_structure_description.h"
#include "transcarta/generated_record_testing.h"
#include "transcarta/page_template.h"
#include "transcarta/page_writer.h"
#include "transcarta/run.h"
#include "util/large_stack.h"
#include "util/read_file_testing.h"
#include "util/scratch_dir_testing.h"
#include "util/unexpected.h"

namespace transcarta {
namespace {

using util::testing::ReadTestFile;

std::string Record(uint64_t size, uint64_t seed) { return testing::RecordWithUnreadableDates(size, seed); }

// Where the n-th contact from the end of record begins.
size_t ContactFromEnd(const std::string& record, int n) {
  size_t at = record.size();
  for (int i = 0; i < n && at != std::string::npos; ++i) {
    do {
      at = at == 0 ? std::string::npos : record.rfind("S06+", at - 1);
    } while (at != std::string::npos && at > 0 && record[at - 1] != '\'' && record[at - 1] != '\n');
  }
  EXPECT_NE(at, std::string::npos);
  return at == std::string::npos ? 0 : at;
}

// record with text put in before the n-th contact from the end.
std::string InsertBeforeContact(std::string record, int from_end, std::string_view text) {
  return record.insert(ContactFromEnd(record, from_end), text);
}

// record with text put in after the first segment of the n-th contact from
// the end.
std::string InsertInContact(std::string record, int from_end, std::string_view text) {
  return record.insert(record.find('\'', ContactFromEnd(record, from_end)) + 1, text);
}

class ContactsOnWorkersPageTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }

  // The page, its error block or failure, and standard error, all written
  // to one file as the program writes them; pieces of piece_bytes on three
  // workers, or 0 for one thread.
  std::string Render(const std::string& record, std::uint64_t piece_bytes, bool fold = false,
                     const std::string& description_text = ReadTestFile("examples/medeur.json")) {
    const std::string input = dir_.File("input.edi");
    std::ofstream(input, std::ios::binary) << record;
    auto description = structure::LoadStructureDescription(description_text);
    PageTemplate page_template = ParseTemplate(ReadTestFile("examples/template.html"));
    const std::string out = dir_.File("out");
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    std::fflush(stdout);
    int saved_stdout = dup(STDOUT_FILENO), saved_stderr = dup(STDERR_FILENO);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    platform::SetStderrBuffered(true);
    {
      int in = open(input.c_str(), O_RDONLY);
      document::ContactsOnWorkers how;
      how.workers = 3;
      how.piece_bytes = piece_bytes;
      edi::FdSource source(in, input);
      PageWriter page(STDOUT_FILENO);
      Options options;
      options.fold_medication = fold;
      try {
        util::RunOnLargeStack([&] {
          util::Error err =
              transcarta::Render(page, source, {*description, page_template, {}, piece_bytes ? &how : nullptr}, options)
                  .err;
          EXPECT_FALSE(page.Flush());
          if (err) {
            EXPECT_FALSE(DumpError(err));
          }
        });
      } catch (const util::UnexpectedFailure& failure) {
        ReportUnexpected(page, failure.Text(), "");
      }
      EXPECT_FALSE(page.Flush());
      close(in);
    }
    platform::SetStderrBuffered(false);
    std::fflush(stdout);
    dup2(saved_stdout, STDOUT_FILENO);
    dup2(saved_stderr, STDERR_FILENO);
    close(saved_stdout);
    close(saved_stderr);
    close(fd);
    return ReadTestFile(out);
  }

  util::testing::ScratchDir dir_{"contacts_workers"};
};

TEST_F(ContactsOnWorkersPageTest, SameOutputForEveryPieceSize) {
  const std::string record = Record(200 << 10, 11);
  for (bool fold : {false, true}) {
    const std::string one = Render(record, 0, fold);
    EXPECT_GT(one.size(), 200u << 10);
    EXPECT_NE(one.find("EdiDate: Invalid date "), std::string::npos);
    for (std::uint64_t piece : {1, 700, 4096, 64 << 10}) {
      EXPECT_TRUE(Render(record, piece, fold) == one) << "piece " << piece << " fold " << fold;
    }
  }
}

TEST_F(ContactsOnWorkersPageTest, SameEndForRecordsThatFailOrStopPartWay) {
  const std::string record = Record(120 << 10, 5);
  const struct {
    const char* what;
    std::string record;
    const char* expect;  // in the output of both
  } cases[] = {
      // A segment with no place ends its group and the contacts.
      {"a stray segment in a contact", InsertInContact(record, 40, "ZZZ+1'"), "</html>"},
      {"a stray segment between contacts", InsertBeforeContact(record, 60, "ZZZ+1'"), "</html>"},
      {"a value too long", InsertBeforeContact(record, 20, "S06+1+" + std::string(9000, 'x') + "'"),
       "longer than 8192"},
      {"no end of message", record.substr(0, ContactFromEnd(record, 1) + 10), "Skipped mandatory node"},
  };
  for (const auto& c : cases) {
    const std::string one = Render(c.record, 0);
    EXPECT_NE(one.find(c.expect), std::string::npos)
        << c.what << "\n"
        << one.substr(0, 300) << "..." << one.substr(one.size() > 300 ? one.size() - 300 : 0);
    for (std::uint64_t piece : {1, 900, 16 << 10}) {
      EXPECT_TRUE(Render(c.record, piece) == one) << c.what << ", piece " << piece;
    }
  }
}

TEST_F(ContactsOnWorkersPageTest, PiecesThatCannotBeTrustedAreReadAgainInPlace) {
  // A description that admits a contact at the end of a journal line: a
  // piece whose last contact ends in a line takes in the next piece's first
  // contact, and reads past its end.
  std::string description = ReadTestFile("examples/medeur.json");
  size_t at = description.find("\"description\": \"Episode reference (G3)\"");  // the journal line's last child
  ASSERT_NE(at, std::string::npos);
  description.insert(description.find('}', at) + 1, ", {\"name\": \"S06\", \"description\": \"nested\"}");
  const std::string record = Record(60 << 10, 3);
  const std::string one = Render(record, 0, false, description);
  // With 1-byte pieces every contact is a piece of its own.
  for (std::uint64_t piece : {1, 2000}) {
    EXPECT_TRUE(Render(record, piece, false, description) == one) << "piece " << piece;
  }
}

}  // namespace
}  // namespace transcarta
