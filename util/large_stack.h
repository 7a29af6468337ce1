// Running work on a stack of known, generous size.
//
// The stack a process starts with is whatever its parent chose (ulimit -s,
// a web server's worker settings, a container's defaults), and may be as
// small as a few hundred kilobytes. Deep templates and deeply nested data are
// handled by recursion, so the rendering runs on a stack of its own, which
// is reserved address space, committed by the kernel only as far as it
// is used: a shallow run costs no more memory than on the main stack.
#pragma once

#include <cstddef>
#include <functional>

namespace util {

// The stack size RunOnLargeStack asks for first: 1 GiB, the most a deep
// template needs in an ordinary build. AddressSanitizer makes every frame
// several times larger, so its builds reserve 8 GiB (address space only).
#if defined(__SANITIZE_ADDRESS__)
#define TRANSCARTA_LARGE_STACK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRANSCARTA_LARGE_STACK_SANITIZED 1
#endif
#endif
#ifdef TRANSCARTA_LARGE_STACK_SANITIZED
inline constexpr std::size_t kLargeStackBytes = sizeof(void*) >= 8 ? std::size_t{8} << 30 : std::size_t{1} << 30;
#else
inline constexpr std::size_t kLargeStackBytes = std::size_t{1} << 30;
#endif

// The stack size to ask for now: kLargeStackBytes, or under an
// address-space limit (`ulimit -v`) the largest power of two up to it that
// takes at most an eighth of the address space left, so that the heap keeps
// the rest; 0 when even a 16 MiB stack would take more, and the work is to
// run on the calling thread's own stack.
std::size_t LargeStackBytes();

// Calls fn on a stack that holds about LargeStackBytes() (less when the
// system refuses that much: half as much is tried, down to 64 MiB or under
// a limit 16 MiB, and below that fn runs on the calling thread's own stack)
// and waits for it. With
// glibc the calling thread switches to that stack; elsewhere, and in
// sanitizer builds, fn runs on a thread of its own. An exception that leaves
// fn is rethrown on the calling thread.
//
// The stack is unmapped afterwards, which frees the memory it used. A
// process that ends right after the call may leave that to its exit
// (kLeftToExit), where it costs less: unmapping a stack takes as long as
// switching to it.
enum class LargeStackAfter { kUnmapped, kLeftToExit };
void RunOnLargeStack(const std::function<void()>& fn, LargeStackAfter after = LargeStackAfter::kUnmapped);

// A thread of its own on a stack as RunOnLargeStack gives (the same sizes
// are tried), for work that runs beside the calling thread. fn must not let
// an exception out. Join (or the destructor) waits for it.
class LargeStackThread {
 public:
  LargeStackThread() = default;
  LargeStackThread(const LargeStackThread&) = delete;
  LargeStackThread& operator=(const LargeStackThread&) = delete;
  ~LargeStackThread() { Join(); }

  // Starts fn on a stack of about most bytes (0: LargeStackBytes()); false
  // (fn not run) when no thread could be had, as when the system refuses
  // a thread (a low `ulimit -u`) or the stack.
  bool Start(std::function<void()> fn, std::size_t most = 0);
  // Waits for fn to return; nothing when none was started.
  void Join();

 private:
  struct State;
  State* state_ = nullptr;
};

// Bytes of stack left below the caller's frame on the current thread, as far
// as it is known: on a thread started by RunOnLargeStack the exact figure,
// elsewhere a figure from the thread's stack limit. Recursive code compares
// it with its own margin to fail cleanly instead of overflowing.
std::size_t StackBytesLeft();

// The stack that recursive code keeps in hand: below this much left it fails
// with its own error instead of recursing further. Generous, so that the
// frames between two checks fit even in a sanitizer build.
inline constexpr std::size_t kStackReserveBytes = std::size_t{1} << 20;

// True when less than kStackReserveBytes of the current thread's stack is
// left.
inline bool StackNearlyExhausted() { return StackBytesLeft() < kStackReserveBytes; }

}  // namespace util
