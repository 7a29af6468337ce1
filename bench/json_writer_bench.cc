// Writing a large list of records as JSON, as the template's JSON function
// does for a big record: 100,000 records of six texts and a date each. The
// same data is written by the reference platform's encoder in
// bench/go/json_writer (run it beside this one to compare MB/s).
//
// Counters: bytes_per_second (output), allocs_per_iter (heap allocations per
// complete write, the output buffer being reused between iterations).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/json_writer.h"
#include "platform/time_value.h"
#include "platform/value.h"

namespace {

std::atomic<long> g_allocs{0};

}  // namespace

#if defined(__GNUC__) && !defined(__clang__)
// GCC pairs the replaced operators' bodies with each other and warns that
// malloc'd memory is freed by operator delete; here that is the intent.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Counts heap allocations made by the whole program. Kept out of line so
// that the compiler does not pair the inlined bodies with malloc and free.
__attribute__((noinline)) void* operator new(size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace bench {

struct Record {
  std::string name, street, city, postcode, phone, note;
  platform::Time born;
};

}  // namespace bench

template <>
struct platform::Describe<bench::Record> {
  static const platform::Type* Get() {
    using bench::Record;
    using platform::GetMember;
    static const platform::Field fields[] = {
        {.name = "Name", .get = &GetMember<&Record::name>},
        {.name = "Street", .get = &GetMember<&Record::street>},
        {.name = "City", .get = &GetMember<&Record::city>},
        {.name = "Postcode", .get = &GetMember<&Record::postcode>},
        {.name = "Phone", .get = &GetMember<&Record::phone>},
        {.name = "Note", .get = &GetMember<&Record::note>},
        {.name = "Born", .get = &GetMember<&Record::born>},
    };
    static const platform::Type t{.kind = platform::Kind::kRecord, .name = "main.Record", .fields = fields};
    return &t;
  }
};

namespace {

// The same records as bench/go/json_writer makes.
std::vector<bench::Record> Records(int n) {
  std::vector<bench::Record> out(static_cast<size_t>(n));
  char buf[128];
  for (int i = 0; i < n; ++i) {
    bench::Record& r = out[static_cast<size_t>(i)];
    std::snprintf(buf, sizeof buf, "Jansen-%d de Vries", i);
    r.name = buf;
    std::snprintf(buf, sizeof buf, "Kerkstraat %d", i % 200);
    r.street = buf;
    r.city = i % 3 == 0 ? "'s-Hertogenbosch" : "Utrecht & Zeist";
    std::snprintf(buf, sizeof buf, "%04d AB", 1000 + i % 9000);
    r.postcode = buf;
    std::snprintf(buf, sizeof buf, "06-%08lld", static_cast<long long>(i) * 7919 % 100000000);
    r.phone = buf;
    std::snprintf(buf, sizeof buf, "Allergie: <penicilline> \u2014 controle na %d dagen, caf\u00e9", i % 30);
    r.note = buf;
    r.born = platform::Time::Date(1950 + i % 70, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0, 0);
  }
  return out;
}

void BM_WriteRecords(benchmark::State& state) {
  std::vector<bench::Record> records = Records(100000);
  platform::Value list = platform::ValueOf(records);
  std::string out;
  long allocs = 0;
  for (auto _ : state) {
    out.clear();
    long before = g_allocs.load(std::memory_order_relaxed);
    util::Error err = platform::AppendJson(list, &out);
    allocs += g_allocs.load(std::memory_order_relaxed) - before;
    if (err) state.SkipWithError("write failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(out.size()) * state.iterations());
  state.counters["bytes"] = static_cast<double>(out.size());
  state.counters["allocs_per_iter"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WriteRecords)->Unit(benchmark::kMillisecond);

// Only the texts: the string escaping alone.
void BM_WriteLongText(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "Journaalregel met <tags> & caf\u00e9 ";
  platform::Value v = platform::Value::String(text);
  std::string out;
  for (auto _ : state) {
    out.clear();
    (void)platform::AppendJson(v, &out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(out.size()) * state.iterations());
}
BENCHMARK(BM_WriteLongText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
