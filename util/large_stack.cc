#include "util/large_stack.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <exception>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace util {
namespace {

constexpr std::size_t kSmallestLargeStack = std::size_t{64} << 20;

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

// A stack of size bytes with a guard page below it, as reserved address
// space; null when the system refuses it.
char* MapStack(std::size_t size, std::size_t guard) {
  int flags = MAP_PRIVATE | MAP_ANON;
#ifdef MAP_NORESERVE
  flags |= MAP_NORESERVE;
#endif
#ifdef MAP_STACK
  flags |= MAP_STACK;
#endif
  void* p = mmap(nullptr, size + guard, PROT_READ | PROT_WRITE, flags, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  char* base = static_cast<char*>(p);
  if (mprotect(base, guard, PROT_NONE) != 0) {
    munmap(base, size + guard);
    return nullptr;
  }
  return base;
}

// Starts fn on a stack of size bytes and joins it; false when the thread
// could not be had.
bool RunWithStack(const std::function<void()>& fn, std::size_t size, std::exception_ptr* failure) {
  const std::size_t guard = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  char* base = MapStack(size, guard);
  if (base == nullptr) return false;
  pthread_attr_t attr;
  bool started = false;
  Job job{&fn, base + guard, nullptr};
  if (pthread_attr_init(&attr) == 0) {
    pthread_t thread;
    if (pthread_attr_setstack(&attr, base + guard, size) == 0 &&
        pthread_create(&thread, &attr, RunJob, &job) == 0) {
      pthread_join(thread, nullptr);
      started = true;
    }
    pthread_attr_destroy(&attr);
  }
  munmap(base, size + guard);
  *failure = job.failure;
  return started;
}

}  // namespace

void RunOnLargeStack(const std::function<void()>& fn) {
#if defined(__GLIBC__)
  // The calling thread only waits: the new one may take its memory from
  // the same heap. A heap of its own would grow a page range at a time,
  // each step a change of mapping that every processor must be told of.
  mallopt(M_ARENA_MAX, 1);
#endif
  std::exception_ptr failure;
  for (std::size_t size = kLargeStackBytes; size >= kSmallestLargeStack; size /= 2) {
    if (RunWithStack(fn, size, &failure)) {
      if (failure) std::rethrow_exception(failure);
      return;
    }
  }
  fn();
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
