/*
 * Provides the two views of the bundled example that the reference draws on. SampleDocument::Load
 * renders the example in process and keeps the Document that results. RunOnSample starts the built
 * program on the same two example files with a given template, and collects its output and exit
 * status through scratch files. ReadWholeFile serves both, and the page generator as well.
 */
#include "tools/reference/sample_runs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "edi/byte_source.h"
#include "platform/warn.h"
#include "structure/load_structure_description.h"
#include "transcarta/page_template.h"
#include "transcarta/run.h"
#include "util/writer.h"

// POSIX leaves it to the program to declare this; it is passed on so that the child inherits the
// environment.
extern char** environ;

namespace reference {
namespace {

// Holds the sample's warnings, which the reference does not show.
class QuietSink final : public platform::StderrSink {
 public:
  void Take(std::string_view) override {}
};

// A scratch file removed when it goes out of scope.
class ScratchFile {
 public:
  explicit ScratchFile(std::string_view stem) {
    const char* dir = std::getenv("TMPDIR");
    path_ = std::string(dir && *dir ? dir : "/tmp") + "/" + std::string(stem) + "XXXXXX";
    // mkstemp creates the file and overwrites the six X's in place, so path_ must end in them and
    // afterwards holds the real name.
    fd_ = mkstemp(path_.data());
  }
  ~ScratchFile() {
    if (fd_ >= 0) {
      close(fd_);
      unlink(path_.c_str());
    }
  }
  // A copy would close the descriptor and remove the file a second time.
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  bool ok() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace

util::Result<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::string(), util::Error::New("cannot read " + path)};
  std::ostringstream s;
  // For an empty file this sets the fail state of s, which is not looked at: the result is an
  // empty text without an error.
  s << in.rdbuf();
  return {s.str(), {}};
}

util::Result<std::unique_ptr<SampleDocument>> SampleDocument::Load(const std::string& source_dir) {
  auto sample = std::unique_ptr<SampleDocument>(new SampleDocument());
  auto description = ReadWholeFile(source_dir + "/examples/medeur.json");
  if (description.err) return {nullptr, description.err};
  auto interchange = ReadWholeFile(source_dir + "/examples/sample.edi");
  if (interchange.err) return {nullptr, interchange.err};
  // Both texts move into the sample before they are parsed, so whatever still refers to them stays
  // valid as long as the sample does.
  sample->description_json_ = std::move(description.value);
  sample->interchange_ = std::move(interchange.value);
  sample->description_ = structure::LoadStructureDescription(sample->description_json_);
  auto extra = transcarta::DecodeExtraData(std::string(kExampleExtraData));
  sample->extra_ = std::move(extra.value);

  transcarta::PageTemplate page_template = transcarta::ParseTemplate("");
  edi::MemorySource source(sample->interchange_);
  // The written page is dropped. Only the Document that Render returns is kept.
  std::string page;
  util::StringWriter writer(&page);
  QuietSink quiet;
  platform::StderrSink* before = platform::SetThreadStderrSink(&quiet);
  auto rendered =
      transcarta::Render(writer, source, {*sample->description_, page_template, sample->extra_}, transcarta::Options{});
  // Restored before the error is looked at, so that no return leaves the thread pointing at quiet,
  // which is local to this function.
  platform::SetThreadStderrSink(before);
  if (rendered.err) return {nullptr, rendered.err};
  sample->doc_ = std::move(rendered.value);
  return {std::move(sample), {}};
}

// An error here means that the program could not be started or a scratch file not be made. A
// failing run is still a result, with its status in ProgramRun for the caller to judge.
util::Result<ProgramRun> RunOnSample(const std::string& program, const std::string& source_dir,
                                     std::string_view template_text, const std::vector<std::string>& options) {
  ScratchFile tmpl("reference-template-"), out("reference-out-"), err("reference-err-");
  if (!tmpl.ok() || !out.ok() || !err.ok()) return {{}, util::Error::New("cannot make a scratch file")};
  {
    // The inner scope closes the stream, which flushes the template to disk before the child opens
    // it.
    std::ofstream t(tmpl.path(), std::ios::binary);
    t << template_text;
  }
  std::vector<std::string> args = {program};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {source_dir + "/examples/medeur.json", tmpl.path(), source_dir + "/examples/sample.edi"});
  // These point into the strings of args, so args must not change until the program has been
  // started.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With no input to read, the child cannot wait on the terminal. Its output goes to files rather
  // than pipes, so it can write any amount while this process just waits for it to end.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.path().c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.path().c_str(), O_WRONLY | O_TRUNC, 0);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so the text is made from that and not from errno.
  if (spawned != 0) return {{}, util::Error::New("cannot run " + program + ": " + std::strerror(spawned))};
  int wstatus = 0;
  // A signal can interrupt the wait, which is then simply taken up again.
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  ProgramRun run;
  // A child ended by a signal has no exit status and gets -1, which differs from 0 and so counts
  // as a failure in the page writer.
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  run.out = ReadWholeFile(out.path()).value;
  run.err = ReadWholeFile(err.path()).value;
  return {std::move(run), {}};
}

}  // namespace reference
