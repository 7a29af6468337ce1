// Throughput of the segment reader against a plain C-style loop over the
// same bytes, and the reader's memory over a long streamed input.
//
//   build/<dir>/bench/edi_reader_bench
//
// BM_Reader and BM_PlainLoop segment the same generated 50 MB interchange;
// compare their bytes_per_second. BM_Reader/1 reads with the Latin-1
// conversion on (as the program does for UNOC), /0 with it off; it fails
// when it splits the input otherwise than the plain loop. BM_ReaderStreamed reads 500 MB produced on
// the fly and reports the process's peak resident size, which must not
// depend on the input's length.
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>

#include "edi/segment_reader.h"

namespace {

// Realistic MEDEUR-like segments: tags, short codes, names, dates, free text
// with released characters, one segment per line.
std::string MakeInterchange(std::size_t bytes) {
  std::mt19937 rng(42);
  auto pick = [&](std::initializer_list<const char*> l) { return *(l.begin() + rng() % l.size()); };
  auto digits = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>('0' + rng() % 10));
    return s;
  };
  std::string out = "UNA:+.? 'UNB+UNOC:3+01234567:30+76543210:30+211201:1230+MED00042'\nUNH+1+MEDEUR:1:1:LH'\n";
  while (out.size() < bytes) {
    switch (rng() % 8) {
      case 0:
        out += std::string("NAD+") + pick({"GP", "PH", "MS", "MR", "BV"}) + "+" + digits(8) + ":AGB++" +
               pick({"Bakker", "de Vries", "Jansen", "Smit"}) + ":" + pick({"M.J.", "A.", "P."}) + ":de'\n";
        break;
      case 1:
        out += "DTM+" + std::string(pick({"194", "193", "7", "36"})) + ":20" + digits(6) + ":102'\n";
        break;
      case 2:
        out += "FTX+ZZZ+++" +
               std::string(pick({"Sinds een week drukkende hoofdpijn, vooral ?'s ochtends.",
                                 "RR 152/94 mmHg, pols 72 regulair.", "Verzekeraar?: Zilveren Kruis",
                                 "Controle over 4 weken?."})) +
               "'\n";
        break;
      case 3:
        out += "CLI+VRS+" + digits(7) + ":HPK::PARACETAMOL TABLET 500MG'\n";
        break;
      case 4:
        out += "QTY+46:" + digits(2) + "'\n";
        break;
      case 5:
        out += "RFF+G3:E" + digits(1) + "'\n";
        break;
      case 6:
        out += "S0" + digits(1) + "+" + digits(1) + "+:::Consult'\n";
        break;
      default:
        out += "ADR+:1+:Kerkstraat:12a+Amersfoort+3811CV'\n";
        break;
    }
  }
  return out;
}

const std::string& Interchange() {
  static const std::string s = MakeInterchange(50u << 20);
  return s;
}

// The segments and elements of the interchange, as the plain loop splits it:
// terminators and element separators not released.
struct Counts {
  std::size_t segments = 0, elements = 0;
};
Counts CountSplits(const std::string& in) {
  Counts n;
  for (std::size_t i = 9; i < in.size(); ++i) {  // past the advice
    if (in[i] == '?') {
      ++i;
    } else {
      n.segments += in[i] == '\'';
      n.elements += in[i] == '\'' || in[i] == '+';
    }
  }
  return n;
}

void BM_Reader(benchmark::State& state) {
  const std::string& in = Interchange();
  std::size_t segments = 0, elements = 0;
  for (auto _ : state) {
    edi::MemorySource src(in);
    auto [p, err] = edi::SegmentReader::Open(src);
    // As the program does for Latin-1 input; the interchange is plain ASCII.
    p.SetLatin1Conversion(state.range(0) != 0);
    segments = 0, elements = 0;
    for (;;) {
      auto [seg, e] = p.NextSegment();
      if (e) break;
      benchmark::DoNotOptimize(seg.Tag().data());
      ++segments;
      elements += seg.size();
    }
  }
  // The reader must have split the input as the plain loop does.
  static const Counts plain = CountSplits(in);
  if (segments != plain.segments || elements != plain.elements) state.SkipWithError("reader and plain loop disagree");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
  state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(BM_Reader)->Arg(1)->Unit(benchmark::kMillisecond);  // conversion on, as for UNOC
BENCHMARK(BM_Reader)->Arg(0)->Unit(benchmark::kMillisecond);  // conversion off

// The baseline: one pass over the bytes that splits on the separators,
// honouring the release character, and counts segments, values and elements.
void BM_PlainLoop(benchmark::State& state) {
  const std::string& in = Interchange();
  std::size_t segments = 0;
  for (auto _ : state) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in.data()) + 9;  // past the advice
    const unsigned char* end = reinterpret_cast<const unsigned char*>(in.data()) + in.size();
    std::size_t values = 0, elements = 0;
    segments = 0;
    int released = 0;
    for (; p != end; ++p) {
      unsigned char c = *p;
      if (released) {
        released = 0;
      } else if (c == '?') {
        released = 1;
      } else if (c == ':') {
        ++values;
      } else if (c == '+') {
        ++values, ++elements;
      } else if (c == '\'') {
        ++values, ++elements, ++segments;
      }
    }
    benchmark::DoNotOptimize(values);
    benchmark::DoNotOptimize(elements);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
  state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

// Hands out one block of the interchange again and again, so that a long
// input never sits in memory.
class RepeatSource : public edi::ByteSource {
 public:
  RepeatSource(const std::string& block, std::size_t total) : block_(block), left_(total) {}
  util::Result<std::size_t> Read(char* buf, std::size_t n) override {
    if (left_ == 0) return {0, util::ErrEOF};
    std::size_t k = std::min({n, left_, block_.size() - at_});
    std::memcpy(buf, block_.data() + at_, k);
    at_ = (at_ + k) % block_.size();
    left_ -= k;
    return {k, util::Error()};
  }

 private:
  const std::string& block_;
  std::size_t at_ = 0;
  std::size_t left_;
};

void BM_ReaderStreamed(benchmark::State& state) {
  // A block that ends with a whole segment, repeated.
  static const std::string block = [] {
    std::string s = MakeInterchange(1u << 20).substr(9);
    return s.substr(0, s.rfind('\n') + 1);
  }();
  std::size_t total = static_cast<std::size_t>(state.range(0)) << 20;
  for (auto _ : state) {
    RepeatSource src(block, total);
    auto [p, err] = edi::SegmentReader::Open(src);
    for (;;) {
      auto [seg, e] = p.NextSegment();
      if (e) break;
      benchmark::DoNotOptimize(seg.Tag().data());
    }
  }
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
#ifdef __APPLE__
  double maxrss_mb = static_cast<double>(ru.ru_maxrss) / (1 << 20);  // bytes
#else
  double maxrss_mb = static_cast<double>(ru.ru_maxrss) / 1024;  // kilobytes
#endif
  state.counters["maxrss_MB"] = maxrss_mb;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
}
// Run first and alone (--benchmark_filter=Streamed) for a clean peak size.
BENCHMARK(BM_ReaderStreamed)->Arg(5)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
