/*
 * Checks the quota arithmetic on fixed texts, then the live count by narrowing the calling
 * thread's affinity mask and restoring it.
 */
#include "util/usable_cpus.h"

#include <gtest/gtest.h>

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace util {
namespace {

// A quota of 150000 over a period of 100000 gives (150000 + 99999) / 100000 = 2.
TEST(UsableCpusTest, QuotaRoundsUpToWholeProcessors) {
  struct {
    const char* text;
    std::size_t cpus;
  } cases[] = {
      {"max 100000\n", 0},
      {"100000 100000\n", 1},
      {"150000 100000\n", 2},
      {"50000 100000", 1},
      {"400000 100000\n", 4},
      {"1 100000\n", 1},
      {"", 0},
      {"100000 0\n", 0},
      {"100000\n", 0},
      {"abc 100000", 0},
      {"100000 x", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CpusOfQuota(c.text), c.cpus) << c.text;
}

TEST(UsableCpusTest, FollowsTheAffinityMask) {
  const std::size_t all = UsableCpus();
  EXPECT_GE(all, 1u);
  if (std::thread::hardware_concurrency() > 0) {
    // Affinity and quota can only lower a nonzero hardware count; a zero count means unknown and
    // bounds nothing.
    EXPECT_LE(all, std::thread::hardware_concurrency());
  }
#if defined(__linux__)
  // The mask read is the calling thread's: narrowed here, and put back.
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  // The processor is picked from the current mask, as the system may refuse one outside it.
  int first = 0;
  while (first < CPU_SETSIZE && !CPU_ISSET(first, &before)) ++first;
  ASSERT_LT(first, CPU_SETSIZE);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  // Sees the new mask because UsableCpus keeps no earlier count, unlike WorkerPool::PerCore.
  EXPECT_EQ(UsableCpus(), 1u);
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(UsableCpus(), all);
#endif
}

}  // namespace
}  // namespace util
