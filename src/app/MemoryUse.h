#pragma once

namespace app {

// What this process holds in memory now, in KiB: the resident set as the kernel counts it, and
// the heap blocks in use as the allocator counts them (which, unlike the resident set, does not
// keep pages that were freed but not given back).
struct MemoryUse {
  long residentKb = 0;
  long heapKb = 0;
};

// Zeros where the system does not tell.
MemoryUse memoryUse();

}  // namespace app
