// Reading and writing dates by layout, as a large record does for every
// date it prints or sorts: the EDIFACT layouts, a failing date (whose error
// text is built), and writing YYYY-MM-DD.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/layout.h"

namespace {

std::vector<std::string> Dates(int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; i++) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", 1950 + i % 70, 1 + i % 12, 1 + i % 28, i % 24, i % 60,
                  (i * 7) % 60);
    out.emplace_back(buf);
  }
  return out;
}

void BM_ParseCCYYMMDD(benchmark::State& state) {
  std::vector<std::string> dates = Dates(1024);
  // Cutting to eight characters leaves year, month and day, which is what the shorter layout
  // expects.
  for (std::string& d : dates) d.resize(8);
  size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index at 1024 without a division. It works only while the number of dates
    // is a power of two and equals the mask plus one.
    util::Result<platform::Time> r = platform::ParseTime("20060102", dates[i++ & 1023]);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseCCYYMMDD);

void BM_ParseCCYYMMDDHHMMSS(benchmark::State& state) {
  std::vector<std::string> dates = Dates(1024);
  size_t i = 0;
  for (auto _ : state) {
    util::Result<platform::Time> r = platform::ParseTime("20060102150405", dates[i++ & 1023]);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseCCYYMMDDHHMMSS);

void BM_ParseInvalid(benchmark::State& state) {
  for (auto _ : state) {
    // The text fits the layout digit for digit, but 2021 is not a leap year, so 29 February is
    // what makes it fail.
    util::Result<platform::Time> r = platform::ParseTime("20060102", "20210229");
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseInvalid);

void BM_FormatYYYYMMDD(benchmark::State& state) {
  platform::Time t = platform::Time::Date(2020, 1, 31, 12, 30, 0, 0);
  std::string out;
  for (auto _ : state) {
    out.clear();
    platform::AppendTimeFormat(t, "2006-01-02", &out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatYYYYMMDD);

void BM_ParseAndFormat(benchmark::State& state) {
  std::vector<std::string> dates = Dates(1024);
  for (std::string& d : dates) d.resize(8);
  size_t i = 0;
  for (auto _ : state) {
    util::Result<platform::Time> r = platform::ParseTime("20060102", dates[i++ & 1023]);
    // The value is used without looking at the error, which relies on Dates making valid dates
    // only. Unlike the append above, this builds a new string each time.
    std::string s = platform::FormatTime(r.value, "2006-01-02");
    benchmark::DoNotOptimize(s.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseAndFormat);

// A time shown in the local zone, as {{.Created.Local}} does: the zone is
// looked up for each instant, TZ checked for a change each time. Argument 0:
// a zone file (Europe/Amsterdam); 1: a POSIX rule, which leaves the local
// zone at UTC.
void BM_FormatLocal(benchmark::State& state) {
  setenv("TZ", state.range(0) == 0 ? "Europe/Amsterdam" : "JST-9", 1);
  platform::Time t = platform::Time::Date(2020, 1, 31, 12, 30, 0, 0);
  std::string out;
  int64_t step = 0;
  for (auto _ : state) {
    out.clear();
    platform::AppendTimeFormat(t.Add(step++ * 3600000000000).Local(), "2006-01-02 15:04 MST", &out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
  unsetenv("TZ");
}
BENCHMARK(BM_FormatLocal)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
