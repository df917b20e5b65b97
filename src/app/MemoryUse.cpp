#include "app/MemoryUse.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>

namespace app {

MemoryUse memoryUse() {
  MemoryUse m;
  // statm: total and resident pages, first two fields.
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (statm >> pages >> resident) m.residentKb = resident * (sysconf(_SC_PAGESIZE) / 1024);
  const struct mallinfo2 heap = mallinfo2();
  m.heapKb = static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
  return m;
}

}  // namespace app
