#include "util/ordered_jobs.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace util {
namespace {

// A thread's diagnostics destination as a layer above would keep it.
thread_local std::string* diagnostics_to = nullptr;

void* Redirect(void* to) {
  std::string* before = diagnostics_to;
  diagnostics_to = static_cast<std::string*>(to);
  return before;
}

struct Slot {
  std::size_t value = 0;
  std::string diagnostics;
};

TEST(OrderedJobsTest, WindowFollowsTheWorkers) {
  const struct {
    std::size_t jobs, workers, window;
  } cases[] = {{1, 6, 1}, {100, 0, 2}, {100, 1, 4}, {100, 6, 14}, {10, 6, 10}};
  for (const auto& c : cases) EXPECT_EQ(OrderedWindow(c.jobs, c.workers), c.window) << c.jobs << " " << c.workers;
  WorkerPool pool(3);
  EXPECT_EQ(OrderedJobs<Slot>(pool, 1000).window(), 8u);
  EXPECT_EQ(OrderedJobs<Slot>(pool, 1000, 1000).window(), 1000u);
}

// On workers, and with none (the jobs run on the calling thread), the
// results and each job's diagnostics come in order, and every job knows it
// runs as a worker's.
TEST(OrderedJobsTest, SlotsAndDiagnosticsAreTakenInOrder) {
  for (std::size_t threads : {0, 3}) {
    WorkerPool pool(threads);
    ASSERT_EQ(pool.size(), threads);
    std::string consumer_diagnostics;
    diagnostics_to = &consumer_diagnostics;
    std::vector<std::size_t> taken;
    OrderedJobs<Slot> jobs(pool, 300);
    jobs.DiagnosticsOf([](Slot& s) { return DiagnosticsTo{&s.diagnostics, Redirect}; });
    jobs.Run(
        [&](std::size_t job, Slot& slot, std::size_t) {
          EXPECT_TRUE(WorkerPool::OnWorker());
          slot.value = job * 3;
          slot.diagnostics.clear();
          *diagnostics_to += std::to_string(job);
        },
        [&](std::size_t job, Slot& slot, const std::exception_ptr& failure) {
          EXPECT_FALSE(failure);
          EXPECT_EQ(slot.value, job * 3);
          EXPECT_EQ(slot.diagnostics, std::to_string(job));
          taken.push_back(job);
          return true;
        });
    EXPECT_FALSE(WorkerPool::OnWorker());
    EXPECT_EQ(diagnostics_to, &consumer_diagnostics);
    EXPECT_EQ(consumer_diagnostics, "");
    ASSERT_EQ(taken.size(), 300u) << threads;
    for (std::size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i], i);
    diagnostics_to = nullptr;
  }
}

// A job's exception reaches take after the jobs before it, with what the job
// made first; it is raised from Run unless take clears it. An exception
// from take passes on too.
TEST(OrderedJobsTest, FailuresAreRaisedInOrderUnlessCleared) {
  WorkerPool pool(3);
  for (bool clear : {false, true}) {
    std::vector<std::size_t> taken;
    OrderedJobs<Slot> jobs(pool, 1000);
    auto run = [](std::size_t job, Slot& slot, std::size_t) {
      slot.value = job;
      if (job == 40 || job == 45) throw std::runtime_error("job " + std::to_string(job));
    };
    auto take = [&](std::size_t job, Slot& slot, std::exception_ptr& failure) {
      EXPECT_EQ(slot.value, job);
      EXPECT_EQ(static_cast<bool>(failure), job == 40);
      taken.push_back(job);
      if (failure && clear) {
        failure = nullptr;
        return false;
      }
      return true;
    };
    if (clear) {
      jobs.Run(run, take);
    } else {
      try {
        jobs.Run(run, take);
        ADD_FAILURE() << "no exception";
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "job 40");
      }
    }
    ASSERT_EQ(taken.size(), 41u);
    EXPECT_EQ(taken.back(), 40u);
  }
  OrderedJobs<Slot> jobs(pool, 1000);
  EXPECT_THROW(jobs.Run([](std::size_t, Slot&, std::size_t) {},
                        [](std::size_t job, Slot&, const std::exception_ptr&) -> bool {
                          if (job == 7) throw std::logic_error("take");
                          return true;
                        }),
               std::logic_error);
}

}  // namespace
}  // namespace util
