// The whole rendering path on arbitrary interchange bytes: the segment reader,
// the structure walk, the Document assembly and the example template, with
// the example structure description, as the program runs them.
//
// Besides not crashing, hanging or tripping a sanitizer, the page must never
// carry message text unescaped: the example template writes every field
// through contextual escaping, so when the interchange holds the marker
// "<zq" the marker must not reach the output.
//
// Each input is rendered three times: on one thread; with every range of
// ten or more elements run on worker threads; and read from a file whose
// contacts are read in small pieces on worker threads. The page, the
// warnings between its bytes and the error must be the same.
//
// The options vary with the input's length: folding is off for odd lengths,
// and every third length overrides the patient's name.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "edi/byte_source.h"
#include "platform/warn.h"
#include "structure/load_structure_description.h"
#include "transcarta/os_file.h"
#include "transcarta/page_template.h"
#include "transcarta/run.h"
#include "util/unexpected.h"

namespace {

// Keeps at most 64 MB of page, then fails the execution. The warnings
// written meanwhile are kept in `stream`, between the page bytes.
class CappedWriter : public util::Writer, public platform::StderrSink {
 public:
  util::Error WriteOut(std::string_view data) override {
    if (out.size() + data.size() > (64u << 20)) return util::Error::New("output cap reached");
    out.append(data);
    stream.append(data);
    return {};
  }
  void Take(std::string_view text) override { stream.append("\x01").append(text); }
  std::string out;
  std::string stream;
};

// The repository's examples folder, named by the build so that the target
// runs from any working directory.
std::string ExamplePath(const char* name) { return std::string(TRANSCARTA_SOURCE_DIR) + "/examples/" + name; }

struct Fixture {
  std::unique_ptr<structure::FormatNode> description;
  transcarta::PageTemplate tmpl;
  transcarta::PageTemplate on_workers;
};

// A file of the process's own that holds the input being rendered.
int InputFile() {
  static const int fd = [] {
    char name[] = "/tmp/run_fuzz_inputXXXXXX";
    int f = mkstemp(name);
    if (f < 0) __builtin_trap();
    unlink(name);
    return f;
  }();
  return fd;
}

const Fixture& Loaded() {
  static const Fixture* fixture = [] {
    auto* f = new Fixture;
    auto [description_json, err] = transcarta::ReadFile(ExamplePath("medeur.json"));
    if (err) __builtin_trap();
    f->description = structure::LoadStructureDescription(description_json);
    auto [tmpl, tmpl_err] = transcarta::LoadTemplate(ExamplePath("template.html"));
    if (tmpl_err) __builtin_trap();
    f->tmpl = std::move(tmpl);
    f->tmpl.html->RangeWorkers(0);
    auto [again, again_err] = transcarta::LoadTemplate(ExamplePath("template.html"));
    if (again_err) __builtin_trap();
    f->on_workers = std::move(again);
    f->on_workers.html->RangeWorkers(2, std::chrono::nanoseconds(0), 10);
    return f;
  }();
  return *fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Fixture& fixture = Loaded();
  std::string_view input(reinterpret_cast<const char*>(data), size);

  transcarta::Options options;
  options.fold_medication = size % 2 == 0;
  options.patientname = size % 3 == 0 ? "J. de Vries" : "";
  transcarta::ExtraValues extra;

  // The page, the warnings among it and the outcome, with one template.
  struct Outcome {
    CappedWriter page;
    std::string error;
  };
  auto render = [&](const transcarta::PageTemplate& tmpl, Outcome& o, bool from_file = false) {
    edi::MemorySource memory(input, 1 + size % 4096);
    const int fd = InputFile();
    edi::FdSource file(fd, "input");
    document::ContactsOnWorkers how;
    if (from_file) {
      if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size) ||
          lseek(fd, 0, SEEK_SET) != 0) {
        __builtin_trap();
      }
      how.workers = 2;
      how.piece_bytes = 1 + size % 997;
    }
    edi::ByteSource& source = from_file ? static_cast<edi::ByteSource&>(file) : memory;
    platform::StderrSink* before = platform::SetThreadStderrSink(&o.page);
    try {
      o.error =
          transcarta::Render(o.page, source, {*fixture.description, tmpl, extra, from_file ? &how : nullptr}, options)
              .err.Text();
    } catch (const util::UnexpectedFailure& failure) {
      // A value too long for the reader is reported by the program as an
      // error block; any other unexpected failure is a fault.
      if (failure.Text().rfind("EDIFACT value longer than", 0) != 0) __builtin_trap();
      o.error = failure.Text();
    }
    platform::SetThreadStderrSink(before);
  };
  // A record without a creation time is dated now: its "Creation:" warning
  // is left out, and pages that still differ are all made again (the clock
  // may have passed a minute between them, but not twice).
  auto same = [](const Outcome& a, const Outcome& b) {
    auto timeless = [](std::string s) {
      for (size_t at = s.find("\x01"
                              "Creation: ");
           at != std::string::npos; at = s.find("\x01"
                                                "Creation: ",
                                                at)) {
        s.erase(at, s.find('\n', at) + 1 - at);
      }
      return s;
    };
    return a.error == b.error && timeless(a.page.stream) == timeless(b.page.stream);
  };
  for (int attempt = 0;; ++attempt) {
    Outcome one, many, pieces;
    render(fixture.tmpl, one);
    render(fixture.on_workers, many);
    render(fixture.tmpl, pieces, true);
    if (same(one, many) && same(one, pieces)) {
      if (input.find("<zq") != std::string_view::npos && one.page.out.find("<zq") != std::string::npos)
        __builtin_trap();
      break;
    }
    if (attempt == 2) __builtin_trap();
  }
  return 0;
}
