// The example page of a generated record, rendered with its long ranges on
// worker threads, is the page rendered on one thread: the page text, the
// warnings of its unreadable dates and, with both streams on one file, the
// order of the two.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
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

namespace transcarta {
namespace {

using testing::RecordWithUnreadableDates;
using util::testing::ReadTestFile;

class RangeWorkersPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    input_ = dir_.File("input.edi");
    std::ofstream(input_, std::ios::binary) << RecordWithUnreadableDates(400 << 10, 7);
  }

  // The page and standard error, both written to one file, as the program
  // writes them.
  std::string Render(std::size_t workers) {
    auto description = structure::LoadStructureDescription(ReadTestFile("examples/medeur.json"));
    PageTemplate page_template = ParseTemplate(ReadTestFile("examples/template.html"));
    page_template.html->RangeWorkers(workers, std::chrono::nanoseconds(0));
    const std::string out = dir_.File("out" + std::to_string(workers));
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    int saved_stderr = dup(STDERR_FILENO);
    dup2(fd, STDERR_FILENO);
    platform::SetStderrBuffered(true);
    {
      int in = open(input_.c_str(), O_RDONLY);
      edi::FdSource source(in, input_);
      PageWriter page(fd);
      util::RunOnLargeStack([&] {
        util::Error err = transcarta::Render(page, source, {*description, page_template, {}}, Options{}).err;
        EXPECT_FALSE(err) << err.Text();
      });
      EXPECT_FALSE(page.Flush());
      close(in);
    }
    platform::SetStderrBuffered(false);
    dup2(saved_stderr, STDERR_FILENO);
    close(saved_stderr);
    close(fd);
    return ReadTestFile(out);
  }

  util::testing::ScratchDir dir_{"range_workers"};
  std::string input_;
};

TEST_F(RangeWorkersPageTest, SameBytesInTheSameOrder) {
  const std::string one = Render(0);
  const std::string many = Render(3);
  EXPECT_GT(one.size(), 400u << 10);
  EXPECT_NE(one.find("EdiDate: Invalid date "), std::string::npos);
  EXPECT_TRUE(many == one) << "sizes " << many.size() << " and " << one.size();
}

}  // namespace
}  // namespace transcarta
