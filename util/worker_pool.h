// Worker threads that run numbered jobs ahead of a consumer, which takes
// their results strictly in order. Code uses it through util/ordered_jobs.h,
// which holds the slots, the failures and the diagnostics of the jobs.
//
// The consumer (the thread that calls RunInOrder) takes the result of job 0,
// then job 1, and so on, while the workers work at most `window` jobs ahead.
// When the job it needs next has not been started by any worker yet, the
// consumer runs it itself rather than wait for a worker to wake up. Each job
// writes its result into one of `window` slots (job % window), which the
// consumer has finished with before the slot is handed out again, so results
// need no locking of their own and the memory they hold stays bounded.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "util/large_stack.h"

namespace util {

class WorkerPool {
 public:
  // Runs job `job` into `slot` on worker `worker`: 0 <= worker < size() for
  // the workers, size() for the consumer's own thread. Must not let an
  // exception out.
  using Job = std::function<void(std::size_t job, std::size_t slot, std::size_t worker)>;
  // Takes the result of `job` from `slot`, on the consumer's thread; false
  // to stop: no further job is started and the call returns once the
  // workers have left the jobs they were running. May throw: the workers
  // are stopped the same way and the exception passes on.
  using Take = std::function<bool(std::size_t job, std::size_t slot)>;

  // Starts up to `threads` workers (each on a large stack); size() says how
  // many the system granted, possibly none. Under an address-space limit
  // only as many start as WorkersThatFit, on stacks of LargeStackBytes().
  explicit WorkerPool(std::size_t threads);
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  // Stops and joins the workers.
  ~WorkerPool();

  // The process's pool of up to `threads` workers: started at the first call
  // for that number and kept until the process ends, so that a program that
  // uses workers now and then starts them once and never waits for them to
  // stop.
  static WorkerPool& Shared(std::size_t threads);

  // Workers for the processors the process may use (UsableCpus), up to
  // most: ForCpus of them. They are counted at the first call.
  static std::size_t PerCore(std::size_t most);
  // One worker per usable processor, up to most; none on a single
  // processor, where the consumer runs every job itself. (The consumer runs
  // only the job it is to take next, so while it waits for that job it
  // leaves its processor to the workers: one worker fewer than the
  // processors would leave one idle.)
  static std::size_t ForCpus(std::size_t cpus, std::size_t most);

  // How many of `threads` workers, each on a stack of stack_bytes with a
  // heap of its own, fit in half of `left` bytes of address space.
  static std::size_t WorkersThatFit(std::size_t threads, std::size_t stack_bytes, std::size_t left);

  std::size_t size() const { return threads_.size(); }

  // True while the calling thread runs a job, on a worker or on the
  // consumer standing in for one: the one test of "am I on a worker". Work
  // done there follows the rules in util/ordered_jobs.h: it hands no jobs
  // to a pool itself, and fills no cache that jobs share.
  static bool OnWorker();

  // Runs jobs 0 .. jobs-1 as above, window >= 1 slots. While another call
  // is in progress, or when the pool has no workers, the jobs run on the
  // calling thread instead (as worker 0), each just before its result is
  // taken.
  void RunInOrder(std::size_t jobs, std::size_t window, const Job& run, const Take& take);

 private:
  void WorkerLoop(std::size_t worker);
  // With mu_ held: true when a worker may start the next job.
  bool JobReady() const;

  std::mutex mu_;
  std::condition_variable work_ready_;  // a job may start, or the pool stops
  std::condition_variable job_done_;    // a job finished
  const Job* run_ = nullptr;            // the call's jobs; null between calls
  std::size_t jobs_ = 0;
  std::size_t window_ = 1;
  std::size_t next_ = 0;   // the next job to hand out
  std::size_t taken_ = 0;  // jobs the consumer has taken
  std::size_t busy_ = 0;   // workers inside a job
  bool stopping_ = false;  // no more jobs of this call
  bool closing_ = false;   // the workers are to leave
  // Per slot: one more than the job last finished there. A worker sets it
  // before it takes the lock to report; the consumer reads it with the lock.
  std::unique_ptr<std::atomic<std::size_t>[]> done_;
  // Who waits, so that a notice goes only to a thread that sleeps.
  bool consumer_sleeps_ = false;
  std::size_t workers_sleeping_ = 0;
  std::vector<std::unique_ptr<LargeStackThread>> threads_;
};

}  // namespace util
