#include "util/worker_pool.h"

#include <exception>

namespace util {
namespace {

thread_local bool on_worker = false;

}  // namespace

bool WorkerPool::OnWorker() { return on_worker; }

WorkerPool::WorkerPool(std::size_t threads) {
  for (std::size_t i = 0; i < threads; ++i) {
    auto t = std::make_unique<LargeStackThread>();
    if (!t->Start([this, i] { WorkerLoop(i); })) break;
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

bool WorkerPool::JobReady() const {
  return run_ != nullptr && !stopping_ && next_ < jobs_ && next_ < taken_ + window_;
}

void WorkerPool::WorkerLoop(std::size_t worker) {
  on_worker = true;
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    work_ready_.wait(lock, [this] { return closing_ || JobReady(); });
    if (closing_) return;
    const std::size_t job = next_++;
    const Job& run = *run_;
    ++busy_;
    lock.unlock();
    run(job, job % window_, worker);
    lock.lock();
    --busy_;
    done_[job % window_] = job + 1;
    // Only the consumer waits for jobs to finish.
    job_done_.notify_one();
  }
}

void WorkerPool::RunInOrder(std::size_t jobs, std::size_t window, const Job& run, const Take& take) {
  std::unique_lock<std::mutex> lock(mu_);
  run_ = &run;
  jobs_ = jobs;
  window_ = window;
  next_ = 0;
  taken_ = 0;
  stopping_ = false;
  done_.assign(window, 0);
  work_ready_.notify_all();
  // Ends the call: no job starts any more, and none is still running.
  auto finish = [&] {
    stopping_ = true;
    job_done_.wait(lock, [this] { return busy_ == 0; });
    run_ = nullptr;
  };
  try {
    for (std::size_t job = 0; job < jobs; ++job) {
      const std::size_t slot = job % window;
      job_done_.wait(lock, [&] { return done_[slot] == job + 1; });
      lock.unlock();
      bool go = take(job, slot);
      lock.lock();
      taken_ = job + 1;
      if (!go) break;
      // The window moved by one: one more job may start.
      work_ready_.notify_one();
    }
  } catch (...) {
    if (!lock.owns_lock()) lock.lock();
    finish();
    throw;
  }
  finish();
}

}  // namespace util
