#include "util/large_stack.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <exception>

#include "util/address_space.h"
#if defined(__GLIBC__)
#include <malloc.h>
#endif

// With glibc the calling thread switches to the large stack itself
// (ucontext): that costs two system calls, where a thread of its own costs
// its start, its wake-up on another processor and a heap of its own, which
// on a small record is a few percent of the whole run. The sanitizers keep
// the thread: they track stacks per thread and would take the switch for an
// overflow.
#if defined(__GLIBC__) && !defined(TRANSCARTA_LARGE_STACK_SANITIZED) && !defined(__SANITIZE_THREAD__)
#if defined(__has_feature)
#if !__has_feature(thread_sanitizer)
#define TRANSCARTA_LARGE_STACK_SWITCH 1
#endif
#else
#define TRANSCARTA_LARGE_STACK_SWITCH 1
#endif
#endif
#ifdef TRANSCARTA_LARGE_STACK_SWITCH
#include <ucontext.h>
#endif

namespace util {
namespace {

constexpr std::size_t kSmallestLargeStack = std::size_t{64} << 20;
// Under an address-space limit: the least stack worth switching to, and the
// share of the address space left that a stack may take.
constexpr std::size_t kSmallestLimitedStack = std::size_t{16} << 20;
constexpr std::size_t kLimitedStackShare = 8;

// The least stack worth having when most is asked for.
std::size_t LeastFor(std::size_t most) {
  return std::min(most, AddressSpaceLimited() ? kSmallestLimitedStack : kSmallestLargeStack);
}

// The lowest usable address of the current thread's stack; null when unknown.
thread_local const char* stack_low = nullptr;

struct Job {
  const std::function<void()>* fn;
  const char* low;
  std::exception_ptr failure;
};

void* RunJob(void* arg) {
  auto* job = static_cast<Job*>(arg);
  stack_low = job->low;
  try {
    (*job->fn)();
  } catch (...) {
    job->failure = std::current_exception();
  }
  return nullptr;
}

// A stack mapped for work to run on: reserved address space with a guard
// page below it.
struct MappedStack {
  char* base = nullptr;  // the mapping, guard page first; null when none
  char* low = nullptr;   // the lowest usable byte
  std::size_t size = 0;  // usable bytes
  std::size_t mapped = 0;
};

// A stack of size bytes; none when the system refuses it.
MappedStack MapStack(std::size_t size) {
  const std::size_t guard = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  int flags = MAP_PRIVATE | MAP_ANON;
#ifdef MAP_NORESERVE
  flags |= MAP_NORESERVE;
#endif
#ifdef MAP_STACK
  flags |= MAP_STACK;
#endif
  void* p = mmap(nullptr, size + guard, PROT_READ | PROT_WRITE, flags, -1, 0);
  if (p == MAP_FAILED) return {};
  char* base = static_cast<char*>(p);
  if (mprotect(base, guard, PROT_NONE) != 0) {
    munmap(base, size + guard);
    return {};
  }
  return {base, base + guard, size, size + guard};
}

void Unmap(const MappedStack& stack) { munmap(stack.base, stack.mapped); }

// The largest stack of at most `most` bytes that the system grants, halving
// the size down to LeastFor(most); none when even that is refused.
MappedStack MapLargeStack(std::size_t most) {
  const std::size_t least = LeastFor(most);
  for (std::size_t size = most; size >= least && size > 0; size /= 2) {
    MappedStack stack = MapStack(size);
    if (stack.base != nullptr) return stack;
  }
  return {};
}

// A thread started on a stack mapped for it; the mapping goes when it is
// joined.
struct StartedThread {
  pthread_t thread;
  MappedStack stack;
};

// Starts RunJob(job) on stack; false when the thread could not be had.
bool StartOn(const MappedStack& stack, Job* job, pthread_t* thread) {
  job->low = stack.low;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  const bool started =
      pthread_attr_setstack(&attr, stack.low, stack.size) == 0 && pthread_create(thread, &attr, RunJob, job) == 0;
  pthread_attr_destroy(&attr);
  return started;
}

void JoinStarted(StartedThread& t) {
  pthread_join(t.thread, nullptr);
  Unmap(t.stack);
}

// Starts job on the largest stack of at most `most` bytes the system grants,
// down to LeastFor(most) (nothing is left mapped when none is had). A thread
// refused on a stack that could be mapped is refused for want of threads
// (a process limit such as `ulimit -u`), not of memory: no smaller stack is
// tried then.
bool StartOnLargeStack(Job* job, StartedThread* out, std::size_t most) {
  MappedStack stack = MapLargeStack(most);
  if (stack.base == nullptr) return false;
  if (!StartOn(stack, job, &out->thread)) {
    Unmap(stack);
    return false;
  }
  out->stack = stack;
  return true;
}

#if defined(__GLIBC__)
// How far a heap grows at a time.
constexpr int kHeapStep = 4 << 20;
#endif

#ifdef TRANSCARTA_LARGE_STACK_SWITCH
// The work of one switch: makecontext passes no pointer, so the entry
// function finds it here.
struct SwitchedJob {
  const std::function<void()>* fn;
  std::exception_ptr failure;
  ucontext_t back;
};
thread_local SwitchedJob* switched_job = nullptr;

void RunSwitched() {
  SwitchedJob* job = switched_job;
  try {
    (*job->fn)();
  } catch (...) {
    job->failure = std::current_exception();
  }
  // Returning resumes job->back (uc_link).
}

// Runs fn on the calling thread with its stack switched to one as large as
// the system grants, from most down to LeastFor(most); false (fn not run) when
// none could be had. An exception that leaves fn is rethrown. The stack is
// unmapped afterwards unless after says it is left to the process's exit.
bool RunOnSwitchedStack(const std::function<void()>& fn, LargeStackAfter after, std::size_t most) {
  const MappedStack stack = MapLargeStack(most);
  if (stack.base == nullptr) return false;
  SwitchedJob job{&fn, nullptr, {}};
  ucontext_t run;
  if (getcontext(&run) != 0) {
    Unmap(stack);
    return false;
  }
  run.uc_stack.ss_sp = stack.low;
  run.uc_stack.ss_size = stack.size;
  run.uc_link = &job.back;
  makecontext(&run, RunSwitched, 0);
  const char* const low_before = stack_low;
  SwitchedJob* const job_before = switched_job;
  stack_low = stack.low;
  switched_job = &job;
  const int swapped = swapcontext(&job.back, &run);
  stack_low = low_before;
  switched_job = job_before;
  if (after == LargeStackAfter::kUnmapped) Unmap(stack);
  if (swapped != 0) return false;
  if (job.failure) std::rethrow_exception(job.failure);
  return true;
}
#endif

}  // namespace

std::size_t LargeStackBytes() {
  if (!AddressSpaceLimited()) return kLargeStackBytes;
  const std::size_t share = AddressSpaceLeft() / kLimitedStackShare;
  std::size_t most = kLargeStackBytes;
  while (most > share && most > kSmallestLimitedStack) most /= 2;
  return most <= share ? most : 0;
}

void RunOnLargeStack(const std::function<void()>& fn, [[maybe_unused]] LargeStackAfter after) {
#if defined(__GLIBC__)
  // Worker threads take their memory from heaps of their own, not to wait
  // for each other's locks. Such a heap grows by changing its mapping, which
  // every processor must be told of: it grows in steps of kHeapStep, not a
  // few pages at a time.
  mallopt(M_TOP_PAD, kHeapStep);
#endif
  const std::size_t most = LargeStackBytes();
#ifdef TRANSCARTA_LARGE_STACK_SWITCH
  if (RunOnSwitchedStack(fn, after, most)) return;
#endif
  Job job{&fn, nullptr, nullptr};
  StartedThread started;
  if (!StartOnLargeStack(&job, &started, most)) {
    fn();
    return;
  }
  JoinStarted(started);
  if (job.failure) std::rethrow_exception(job.failure);
}

struct LargeStackThread::State {
  std::function<void()> fn;
  Job job;
  StartedThread started;
};

bool LargeStackThread::Start(std::function<void()> fn, std::size_t most) {
  Join();
  auto* state = new State{std::move(fn), {}, {}};
  state->job = Job{&state->fn, nullptr, nullptr};
  if (!StartOnLargeStack(&state->job, &state->started, most != 0 ? most : LargeStackBytes())) {
    delete state;
    return false;
  }
  state_ = state;
  return true;
}

void LargeStackThread::Join() {
  if (state_ == nullptr) return;
  JoinStarted(state_->started);
  delete state_;
  state_ = nullptr;
}

std::size_t StackBytesLeft() {
  const char* here = static_cast<const char*>(__builtin_frame_address(0));
  if (stack_low == nullptr) {
    // The main thread, or one we did not start: take the stack limit from
    // the first call's frame, with room for the frames already beneath it.
    struct rlimit limit;
    std::size_t size = std::size_t{8} << 20;
    if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
      size = static_cast<std::size_t>(limit.rlim_cur);
    }
    std::size_t reserve = size / 8;
    stack_low = here - (size - reserve);
  }
  return here > stack_low ? static_cast<std::size_t>(here - stack_low) : 0;
}

}  // namespace util
