#include "os/memory.h"

#include <malloc.h>
#include <unistd.h>

std::optional<std::uint64_t> physicalMemoryBytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return std::nullopt;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

// The loader's threads allocate a few large buffers per sales file, and on a wide market a small
// vector and map node per tiny file. With glibc's default of an arena per thread, each arena grows
// its heap a little at a time, and every growth takes the process's memory map lock against the
// page faults of all the other threads: loads of the same market then took anything from one to
// three times as long. One arena made them steady but made every small allocation of every
// worker queue on its lock, which halved the speed-up on a market of a million tiny files. Four
// arenas that grow by 16 MB at a time, with allocations below 32 MB kept in them, are both steady
// and fast (docs/performance.md has the figures).
void tuneAllocatorForTheLoader() {
  mallopt(M_ARENA_MAX, 4);
  mallopt(M_TOP_PAD, 16 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

void returnFreedMemory() { malloc_trim(0); }
