// Document assembly on generated records: time, and peak memory against the
// interchange size. The interchange is written to a temporary file and
// streamed from it, as the program reads its input, so it is not held in
// memory. Run from the repository root (reads examples/medeur.json).
//
//   build/<dir>/bench/document_bench --benchmark_filter=Assemble/100000/
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "edi/byte_source.h"
#include "structure/load_structure_description.h"
#include "tools/gen/medeur_generator.h"
#include "transcarta/document/document.h"
#include "transcarta/document/interchange.h"
#include "transcarta/document/sort.h"

namespace {

// Peak resident set size of the process so far, in bytes.
double PeakRss() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
#ifdef __APPLE__
  return static_cast<double>(u.ru_maxrss);
#else
  return static_cast<double>(u.ru_maxrss) * 1024.0;
#endif
}

const structure::FormatNode& Description() {
  static const std::unique_ptr<structure::FormatNode> root = [] {
    std::ifstream in("examples/medeur.json", std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "document_bench: run from the repository root (examples/medeur.json)\n");
      std::exit(2);
    }
    std::ostringstream s;
    s << in.rdbuf();
    return structure::LoadStructureDescription(s.str());
  }();
  return *root;
}

// A generated interchange of `contacts` contacts in a temporary file, removed
// at exit; returns its path and size.
struct Interchange {
  std::string path;
  size_t size = 0;
};

Interchange Generate(uint64_t contacts) {
  Interchange f;
  char tmpl[] = "/tmp/document_bench_XXXXXX";
  int fd = mkstemp(tmpl);
  if (fd < 0) {
    std::perror("mkstemp");
    std::exit(2);
  }
  f.path = tmpl;
  edigen::GeneratorOptions o;
  o.contacts = contacts;
  edigen::Generate(o, [&](std::string_view piece) {
    while (!piece.empty()) {
      ssize_t n = write(fd, piece.data(), piece.size());
      if (n <= 0) {
        std::perror("write");
        std::exit(2);
      }
      piece.remove_prefix(static_cast<size_t>(n));
      f.size += static_cast<size_t>(n);
    }
  });
  close(fd);
  return f;
}

void Assemble(benchmark::State& state) {
  const structure::FormatNode& description = Description();
  Interchange in = Generate(static_cast<uint64_t>(state.range(0)));
  // What the process holds before any assembly: code, the structure
  // description, the generator's leftovers.
  const double baseline = PeakRss();
  size_t journal = 0;
  size_t medication = 0;
  for (auto _ : state) {
    int fd = open(in.path.c_str(), O_RDONLY);
    edi::FdSource source(fd, in.path);
    auto r = document::AssembleInterchange(source, description, true);
    if (r.err) state.SkipWithError(std::string(r.err.Text()).c_str());
    journal = r.value.Journal.size();
    medication = r.value.Medication.size();
    benchmark::DoNotOptimize(&r.value.Journal);
    close(fd);
  }
  unlink(in.path.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size));
  state.counters["input_MB"] = static_cast<double>(in.size) / 1e6;
  state.counters["baseline_rss_MB"] = baseline / 1e6;
  state.counters["peak_rss_MB"] = PeakRss() / 1e6;
  state.counters["peak_per_input"] = PeakRss() / static_cast<double>(in.size);
  state.counters["journal"] = static_cast<double>(journal);
  state.counters["medication"] = static_cast<double>(medication);
}
BENCHMARK(Assemble)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The journal's sort alone, on the entries of a generated record in random
// order and in message order reversed (oldest first, as many systems send
// them); each comparison formats two dates.
void SortJournal(benchmark::State& state) {
  const structure::FormatNode& description = Description();
  Interchange in = Generate(static_cast<uint64_t>(state.range(0)));
  int fd = open(in.path.c_str(), O_RDONLY);
  edi::FdSource source(fd, in.path);
  auto r = document::AssembleInterchange(source, description, true);
  close(fd);
  unlink(in.path.c_str());
  if (r.err) state.SkipWithError("cannot assemble");
  document::JournalEntries& journal = r.value.Journal;
  std::mt19937 rng(1);
  for (auto _ : state) {
    state.PauseTiming();
    if (state.range(1) == 0) {
      std::shuffle(journal.begin(), journal.end(), rng);
    } else {
      std::reverse(journal.begin(), journal.end());
    }
    state.ResumeTiming();
    document::Sort(journal);
  }
  state.counters["entries"] = static_cast<double>(journal.size());
}
BENCHMARK(SortJournal)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
