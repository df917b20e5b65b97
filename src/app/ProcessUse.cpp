/*
 * Takes one snapshot from procfs, the allocator and the kernel's accounting.
 */
#include "app/ProcessUse.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

namespace app {

ProcessUse processUse() {
  ProcessUse u;
  // statm: total and resident pages, first two fields.
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  // With 4096-byte pages, 500 resident pages give 500 * 4 = 2000 KiB.
  if (statm >> pages >> resident) u.residentKb = resident * (sysconf(_SC_PAGESIZE) / 1024);
  const struct mallinfo2 heap = mallinfo2();
  // Large blocks are mapped outside the heap arenas and appear only in hblkhd, hence the sum.
  u.heapKb = static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
  rusage r{};
  if (getrusage(RUSAGE_SELF, &r) == 0)
    u.cpuSeconds = static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
                   static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
  return u;
}

}  // namespace app
