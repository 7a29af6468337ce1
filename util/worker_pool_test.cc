#include "util/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace util {
namespace {

TEST(WorkerPoolTest, ResultsAreTakenInOrderWithinTheWindow) {
  WorkerPool pool(3);
  ASSERT_EQ(pool.size(), 3u);
  constexpr std::size_t kJobs = 500, kWindow = 4;
  std::vector<std::size_t> slots(kWindow);
  std::atomic<std::size_t> started{0};
  std::vector<std::size_t> taken;
  // A second call on the same pool runs as the first.
  for (int call = 0; call < 2; ++call) {
    taken.clear();
    started = 0;
    pool.RunInOrder(
        kJobs, kWindow,
        [&](std::size_t job, std::size_t slot, std::size_t worker) {
          EXPECT_LE(worker, pool.size());  // pool.size(): the consumer
          EXPECT_EQ(slot, job % kWindow);
          slots[slot] = job * 7;
          ++started;
        },
        [&](std::size_t job, std::size_t slot) {
          EXPECT_EQ(slots[slot], job * 7);
          // No job runs more than the window ahead of what was taken.
          EXPECT_LE(started.load(), job + kWindow);
          taken.push_back(job);
          return true;
        });
    ASSERT_EQ(taken.size(), kJobs);
    for (std::size_t i = 0; i < kJobs; ++i) EXPECT_EQ(taken[i], i);
  }
}

TEST(WorkerPoolTest, StoppingEndsTheCallWithNoJobLeftRunning) {
  WorkerPool pool(2);
  std::atomic<int> running{0};
  std::atomic<std::size_t> ran{0};
  auto run = [&](std::size_t, std::size_t, std::size_t) {
    ++running;
    ++ran;
    --running;
  };
  pool.RunInOrder(1000, 3, run, [&](std::size_t job, std::size_t) { return job < 10; });
  EXPECT_EQ(running.load(), 0);
  EXPECT_LE(ran.load(), 11u + 3u);

  // An exception from taking a result passes on, the same way.
  ran = 0;
  EXPECT_THROW(pool.RunInOrder(1000, 3, run,
                               [&](std::size_t job, std::size_t) -> bool {
                                 if (job == 5) throw std::runtime_error("stop");
                                 return true;
                               }),
               std::runtime_error);
  EXPECT_EQ(running.load(), 0);
  EXPECT_LE(ran.load(), 6u + 3u);
}

// A call made while another is in progress (here from inside its taking)
// runs its jobs on the calling thread, in order.
TEST(WorkerPoolTest, ACallDuringAnotherRunsInPlace) {
  WorkerPool& pool = WorkerPool::Shared(2);
  EXPECT_EQ(&pool, &WorkerPool::Shared(2));
  std::vector<std::size_t> outer, inner;
  std::vector<std::size_t> inner_slots(2);
  pool.RunInOrder(
      4, 2, [](std::size_t, std::size_t, std::size_t) {},
      [&](std::size_t job, std::size_t) {
        outer.push_back(job);
        if (job == 1) {
          pool.RunInOrder(
              5, 2, [&](std::size_t j, std::size_t slot, std::size_t) { inner_slots[slot] = j; },
              [&](std::size_t j, std::size_t slot) {
                EXPECT_EQ(inner_slots[slot], j);
                inner.push_back(j);
                return true;
              });
        }
        return true;
      });
  EXPECT_EQ(outer, (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_EQ(inner, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
}

// Workers follow the processors: none on one (the consumer runs the jobs),
// else one per processor up to the most asked.
// Under an address-space limit, stack and heap of each worker come out of
// half of what is left.
TEST(WorkerPoolTest, WorkersFollowProcessorsAndAddressSpace) {
  struct {
    std::size_t cpus, most, workers;
  } cpus[] = {{0, 6, 0}, {1, 6, 0}, {2, 6, 2}, {4, 6, 4}, {7, 6, 6}, {64, 6, 6}};
  for (const auto& c : cpus) EXPECT_EQ(WorkerPool::ForCpus(c.cpus, c.most), c.workers) << c.cpus;
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  struct {
    std::size_t threads, stack, left, workers;
  } fit[] = {
      {6, 32 * kMiB, 480 * kMiB, 2},    // 512 MiB limit: two of 96 MiB in 240
      {6, 64 * kMiB, 960 * kMiB, 3},    // 1 GiB
      {6, 512 * kMiB, 3900 * kMiB, 3},  // 4 GiB
      {6, 0, 100 * kMiB, 0},            // no stack to be had
      {6, 16 * kMiB, 100 * kMiB, 0},   {2, 64 * kMiB, std::size_t{1} << 40, 2},
  };
  for (const auto& c : fit) {
    EXPECT_EQ(WorkerPool::WorkersThatFit(c.threads, c.stack, c.left), c.workers) << c.left / kMiB;
  }
}

}  // namespace
}  // namespace util
