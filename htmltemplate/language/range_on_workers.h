// A long {{range}} over a list, its later iterations run in jobs on worker
// threads and their output handed on in order, exactly as a run in place
// would have written it.
//
// The executor runs the first kLeadIterations in place: they time the body
// and fill the tree's caches, which the jobs then only read (the rules for
// code on a worker are in util/ordered_jobs.h). Only a body whose
// iterations are independent (independence.h) goes on the workers.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "htmltemplate/language/template_error.h"
#include "util/worker_pool.h"
#include "util/writer.h"

namespace htmltemplate {

// Iterations run in place before a range may go on the workers.
inline constexpr std::size_t kLeadIterations = 8;
// Of those, the first are left out of the timing (they meet cold caches).
inline constexpr std::size_t kColdIterations = 4;

// One thread's way of running a range's iterations: an executor of its own,
// set up as the range's at the point it went on the workers.
class RangeIterations {
 public:
  virtual ~RangeIterations() = default;
  // Runs iterations [lo, hi) with their output to out. False when one
  // failed: the output up to the failure is in out and its error in err.
  virtual bool Run(std::size_t lo, std::size_t hi, util::Writer& out, TemplateError& err) = 0;
};

// How the iterations on the workers ended.
struct RangeEnd {
  bool failed = false;
  TemplateError err;  // when failed
};

// Runs iterations [from, n) in jobs on pool and hands their output (and the
// diagnostics written between it) on to w in order. Each thread's
// RangeIterations comes from make, called on that thread for its first job.
// Stops at the first job that fails: its output up to the failure is handed
// on, then its error is the result (an unexpected failure is raised again
// here); a failure of w is the result too.
RangeEnd RunRangeOnWorkers(util::WorkerPool& pool, std::size_t from, std::size_t n,
                           const std::function<std::unique_ptr<RangeIterations>()>& make, util::Writer& w);

}  // namespace htmltemplate
