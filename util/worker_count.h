// How many workers a piece of work may use: a fixed number, or one per
// processor the process may use, up to a most (WorkerPool::PerCore). The
// processors are counted only when some work asks for the number: counting
// reads the affinity mask and the cgroup's files, which a run whose work is
// all too small for workers need not pay for.
#pragma once

#include <cstddef>

#include "util/worker_pool.h"

namespace util {

class WorkerCount {
 public:
  // A fixed number of workers; 0 for none. Not explicit: a plain number is
  // a count, so that callers and tests may pass one where a count is taken.
  WorkerCount(std::size_t fixed = 0) : most_(fixed) {}  // NOLINT(google-explicit-constructor)

  // One worker per usable processor, up to most.
  static WorkerCount PerCore(std::size_t most) {
    WorkerCount count(most);
    count.per_core_ = true;
    return count;
  }

  // False when no worker can be had, known without counting the processors.
  bool Any() const { return most_ > 0; }

  // The number; for PerCore, the processors are counted at the first call
  // in the process.
  std::size_t Get() const { return per_core_ ? WorkerPool::PerCore(most_) : most_; }

 private:
  std::size_t most_;
  bool per_core_ = false;
};

}  // namespace util
