#include "htmltemplate/language/range_on_workers.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "htmltemplate/language/recorded_output.h"
#include "platform/warn.h"
#include "util/ordered_jobs.h"

namespace htmltemplate {
namespace {

// Jobs per worker to aim for, so that a slow one does not hold up the rest,
// and the most iterations one job takes, so that the output waiting to be
// handed on stays small (a window of jobs of 128 journal entries holds about
// 2 MB; fewer, larger jobs cost less in hand-overs and wake-ups, larger ones
// than that add to the peak memory of a long record).
constexpr std::size_t kJobsPerWorker = 8;
constexpr std::size_t kMostIterationsPerJob = 128;

// What one job wrote, and how it ended.
struct Recorded {
  RecordedOutput out;
  bool failed = false;
  TemplateError err;
};

}  // namespace

RangeEnd RunRangeOnWorkers(util::WorkerPool& pool, std::size_t from, std::size_t n,
                           const std::function<std::unique_ptr<RangeIterations>()>& make, util::Writer& w) {
  const std::size_t count = n - from;
  const std::size_t per_job = std::clamp<std::size_t>(count / (pool.size() * kJobsPerWorker), 1, kMostIterationsPerJob);
  const std::size_t jobs = (count + per_job - 1) / per_job;
  std::vector<std::unique_ptr<RangeIterations>> threads(pool.size() + 1);  // the workers and the consumer
  RangeEnd end;
  util::OrderedJobs<Recorded> recorded(pool, jobs);
  recorded.DiagnosticsOf([](Recorded& r) { return platform::StderrTo(r.out); });
  recorded.Run(
      [&](std::size_t job, Recorded& r, std::size_t worker) {
        r.out.Clear();
        r.failed = false;
        r.err = {};
        std::unique_ptr<RangeIterations>& iterations = threads[worker];
        if (!iterations) iterations = make();
        const std::size_t lo = from + job * per_job;
        r.failed = !iterations->Run(lo, std::min(n, lo + per_job), r.out, r.err);
      },
      [&](std::size_t, Recorded& r, std::exception_ptr& failure) {
        if (util::Error e = r.out.HandOn(w)) {
          // The output cannot go on: that is the failure, whatever came after.
          failure = nullptr;
          end = {true, e};
          return false;
        }
        if (failure) return false;
        if (r.failed) {
          end = {true, r.err};
          return false;
        }
        return true;
      });
  return end;
}

}  // namespace htmltemplate
