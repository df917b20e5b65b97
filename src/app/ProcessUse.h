#pragma once

namespace app {

// What this process holds and has used so far: the resident set as the kernel counts it and the
// heap blocks in use as the allocator counts them (which, unlike the resident set, does not keep
// pages that were freed but not given back), in KiB, and the processor time, user and system.
struct ProcessUse {
  long residentKb = 0;
  long heapKb = 0;
  double cpuSeconds = 0;
};

// Zeros where the system does not tell.
ProcessUse processUse();

}  // namespace app
