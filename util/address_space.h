// The address space a process may still map, under a limit such as
// `ulimit -v` (RLIMIT_AS), which hosting and batch schedulers set.
//
// Reserved address space (a large stack, a thread's heap) counts against
// that limit even where no page of it is ever touched, so code that reserves
// generously sizes its reservations from what is left, and leaves the heap
// its share.
#pragma once

#include <cstddef>

namespace util {

// True when the process runs under an address-space limit.
bool AddressSpaceLimited();

// Bytes the process may still map: the soft RLIMIT_AS less what is mapped
// now (/proc/self/statm on Linux; elsewhere half the limit is taken to be in
// use). SIZE_MAX when there is no limit.
std::size_t AddressSpaceLeft();

}  // namespace util
