// Numbered jobs run on a WorkerPool, their results taken strictly in order:
// the one way the program spreads work over threads.
//
//   util::OrderedJobs<Part> jobs(pool, count);
//   jobs.Run([&](std::size_t job, Part& part, std::size_t worker) { ... fill part ... },
//            [&](std::size_t job, Part& part, std::exception_ptr& failure) { ... use part ...; return true; });
//
// The seam owns what every such use needs: one slot per job in flight
// (at most window() of them, each reused once the consumer is done with
// it), the capture of an exception a job lets out and its rethrow on the
// consumer, each job's diagnostics sent to its own slot while it runs, and
// the window's size.
//
// What may run in a job (on a worker, or on the consumer's thread while it
// stands in for one; WorkerPool::OnWorker() is true in either case):
// - It writes only to its own slot and to the job's own locals. What every
//   job shares (a parse tree, a document, a structure description, the
//   list being worked through) is read only.
// - Caches shared by jobs are either thread_local, or filled only off the
//   workers (by the consumer, before or between the calls) and read on
//   them; a job that misses such a cache works the answer out again, or
//   fills a copy of its own.
// - Functions and methods it calls (a template's functions, a record's
//   methods, the formatting of values) have no effects beyond their result
//   and their diagnostics, which go to the job's slot (DiagnosticsTo), never
//   straight to standard error.
// - It hands no jobs to a pool itself: code that might checks
//   WorkerPool::OnWorker() and does the work in place.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

#include "util/diagnostics_to.h"
#include "util/worker_pool.h"

namespace util {

// Results held at once for `jobs` jobs on `workers` workers: enough for
// every worker to be busy while the consumer takes the oldest, and a few to
// spare, so that the memory held stays bounded however many jobs there are.
inline std::size_t OrderedWindow(std::size_t jobs, std::size_t workers) { return std::min(jobs, 2 * workers + 2); }

template <class Slot>
class OrderedJobs {
 public:
  // `jobs` jobs over `pool`, in a window of OrderedWindow slots, or of
  // `window` when given (at least 1).
  OrderedJobs(WorkerPool& pool, std::size_t jobs, std::size_t window = 0)
      : pool_(pool),
        jobs_(jobs),
        slots_(window != 0 ? window : std::max<std::size_t>(1, OrderedWindow(jobs, pool.size()))) {}

  std::size_t window() const { return slots_.size(); }

  // Sends each job's diagnostics, while it runs, where diagnostics(slot)
  // says (a DiagnosticsTo, such as platform::StderrTo(slot.sink)).
  template <class Diagnostics>
  OrderedJobs& DiagnosticsOf(Diagnostics diagnostics) {
    diagnostics_ = [diagnostics](Slot& s) { return diagnostics(s); };
    return *this;
  }

  // Runs every job: run(job, slot, worker) fills the slot (worker: 0 <= worker
  // <= pool's size, the same value never on two threads at once, so that
  // state kept per worker needs no lock), and
  // take(job, slot, failure) takes it on the consumer's thread, in job order;
  // false stops (no further job starts, and the call returns once the jobs
  // running have ended). An exception that run lets out is held as `failure`
  // for take to see, after what the job made before it; when take returns, a
  // failure still held (take may clear it, for a job it will do again some
  // other way) is raised here once the jobs running have ended, whatever
  // take returned. An exception from take passes on the same way.
  template <class RunJob, class TakeJob>
  void Run(const RunJob& run, const TakeJob& take) {
    std::exception_ptr failure;
    WorkerPool::Job job_fn = [&](std::size_t job, std::size_t slot_index, std::size_t worker) {
      Held& held = slots_[slot_index];
      held.failure = nullptr;
      DiagnosticsTo to = diagnostics_ ? diagnostics_(held.slot) : DiagnosticsTo{};
      void* before = to.redirect != nullptr ? to.redirect(to.to) : nullptr;
      try {
        run(job, held.slot, worker);
      } catch (...) {
        held.failure = std::current_exception();
      }
      if (to.redirect != nullptr) to.redirect(before);
    };
    WorkerPool::Take take_fn = [&](std::size_t job, std::size_t slot_index) {
      Held& held = slots_[slot_index];
      const bool go = take(job, held.slot, held.failure);
      if (held.failure) {
        failure = held.failure;
        return false;
      }
      return go;
    };
    pool_.RunInOrder(jobs_, slots_.size(), job_fn, take_fn);
    if (failure) std::rethrow_exception(failure);
  }

 private:
  struct Held {
    Slot slot{};
    std::exception_ptr failure;
  };

  WorkerPool& pool_;
  std::size_t jobs_;
  std::vector<Held> slots_;
  std::function<DiagnosticsTo(Slot&)> diagnostics_;
};

}  // namespace util
