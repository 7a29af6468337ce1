#include "util/worker_pool.h"

#include <algorithm>
#include <exception>
#include <map>

#include "util/address_space.h"
#include "util/usable_cpus.h"

namespace util {
namespace {

thread_local bool on_worker = false;

// The address space a thread's own heap takes: glibc reserves 64 MiB for
// each (and twice that for a moment, to align it) on 64-bit systems.
constexpr std::size_t kThreadHeapBytes = sizeof(void*) >= 8 ? std::size_t{64} << 20 : std::size_t{1} << 20;

}  // namespace

bool WorkerPool::OnWorker() { return on_worker; }

std::size_t WorkerPool::WorkersThatFit(std::size_t threads, std::size_t stack_bytes, std::size_t left) {
  if (stack_bytes == 0) return 0;
  return std::min(threads, left / 2 / (stack_bytes + kThreadHeapBytes));
}

WorkerPool::WorkerPool(std::size_t threads) {
  // Under an address-space limit, each worker's stack and heap come out of
  // half of what is left, the other half staying with the heap the run
  // fills; without one, stacks are address space only and cost nothing.
  std::size_t stack_bytes = kLargeStackBytes;
  if (AddressSpaceLimited()) {
    stack_bytes = LargeStackBytes();
    threads = WorkersThatFit(threads, stack_bytes, AddressSpaceLeft());
  }
  for (std::size_t i = 0; i < threads; ++i) {
    auto t = std::make_unique<LargeStackThread>();
    if (!t->Start([this, i] { WorkerLoop(i); }, stack_bytes)) break;
    threads_.push_back(std::move(t));
  }
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    closing_ = true;
  }
  work_ready_.notify_all();
  for (auto& t : threads_) t->Join();
}

bool WorkerPool::JobReady() const { return run_ != nullptr && !stopping_ && next_ < jobs_ && next_ < taken_ + window_; }

void WorkerPool::WorkerLoop(std::size_t worker) {
  on_worker = true;
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    ++workers_sleeping_;
    work_ready_.wait(lock, [this] { return closing_ || JobReady(); });
    --workers_sleeping_;
    if (closing_) return;
    const std::size_t job = next_++;
    const Job& run = *run_;
    const std::size_t slot = job % window_;
    ++busy_;
    lock.unlock();
    run(job, slot, worker);
    done_[slot].store(job + 1, std::memory_order_release);
    lock.lock();
    --busy_;
    // Only the consumer waits for jobs to finish. It is woken with the lock
    // let go, so that it need not wait for the lock in turn.
    if (consumer_sleeps_) {
      lock.unlock();
      job_done_.notify_one();
      lock.lock();
    }
  }
}

std::size_t WorkerPool::PerCore(std::size_t most) {
  static const std::size_t cores = UsableCpus();
  return ForCpus(cores, most);
}

std::size_t WorkerPool::ForCpus(std::size_t cpus, std::size_t most) { return cpus < 2 ? 0 : std::min(cpus, most); }

WorkerPool& WorkerPool::Shared(std::size_t threads) {
  // Never destroyed: the workers may still sleep on them at exit.
  static auto* mu = new std::mutex();
  static auto* pools = new std::map<std::size_t, WorkerPool*>();
  std::lock_guard<std::mutex> lock(*mu);
  WorkerPool*& pool = (*pools)[threads];
  if (pool == nullptr) pool = new WorkerPool(threads);
  return *pool;
}

void WorkerPool::RunInOrder(std::size_t jobs, std::size_t window, const Job& run, const Take& take) {
  std::unique_lock<std::mutex> lock(mu_);
  if (run_ != nullptr || threads_.empty()) {
    lock.unlock();
    // Jobs run here as they would on a worker (OnWorker() holds in them).
    const bool was_on_worker = on_worker;
    for (std::size_t job = 0; job < jobs; ++job) {
      on_worker = true;
      run(job, job % window, 0);
      on_worker = was_on_worker;
      if (!take(job, job % window)) return;
    }
    return;
  }
  run_ = &run;
  jobs_ = jobs;
  window_ = window;
  next_ = 0;
  taken_ = 0;
  stopping_ = false;
  done_ = std::make_unique<std::atomic<std::size_t>[]>(window);
  for (std::size_t i = 0; i < window; ++i) done_[i].store(0, std::memory_order_relaxed);
  work_ready_.notify_all();
  // Ends the call: no job starts any more, and none is still running.
  auto finish = [&] {
    stopping_ = true;
    consumer_sleeps_ = true;
    job_done_.wait(lock, [this] { return busy_ == 0; });
    consumer_sleeps_ = false;
    run_ = nullptr;
  };
  try {
    for (std::size_t job = 0; job < jobs; ++job) {
      const std::size_t slot = job % window;
      auto finished = [&] { return done_[slot].load(std::memory_order_acquire) == job + 1; };
      if (!finished() && next_ == job) {
        // No worker has started it: running it here beats waiting for one
        // to wake up. Work done in a job hands no jobs to a pool, here too.
        ++next_;
        ++busy_;
        lock.unlock();
        const bool was_on_worker = on_worker;
        on_worker = true;
        run(job, slot, size());
        on_worker = was_on_worker;
        lock.lock();
        --busy_;
      } else if (!finished()) {
        consumer_sleeps_ = true;
        job_done_.wait(lock, finished);
        consumer_sleeps_ = false;
      }
      lock.unlock();
      bool go = take(job, slot);
      lock.lock();
      taken_ = job + 1;
      if (!go) break;
      // The window moved by one: one more job may start.
      if (workers_sleeping_ > 0) {
        lock.unlock();
        work_ready_.notify_one();
        lock.lock();
      }
    }
  } catch (...) {
    if (!lock.owns_lock()) lock.lock();
    finish();
    throw;
  }
  finish();
}

}  // namespace util
