#pragma once

// What the program asks of the operating system about memory: how much the machine has and the
// process may hold, the address space its threads take, and the allocator's settings and
// hand-backs that the loader's threads and the lazy market rely on. Each call asks afresh; O(1)
// but returnFreedMemory, which walks the allocator's heaps.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The machine's physical memory in bytes, or nothing when the system does not tell.
std::optional<std::uint64_t> physicalMemoryBytes();

// The least of what this process may hold: the machine's physical memory, its address space limit
// (RLIMIT_AS, as `ulimit -v` sets it) and the memory limit of its control group; nothing when
// none of them is known.
std::optional<std::uint64_t> memoryLimitBytes();

// The least memory limit of the control group that `membership` (the text of /proc/self/cgroup)
// names and of the groups above it, as the files under `mountRoot` (/sys/fs/cgroup) give them:
// cgroup v2's memory.max, at the root or under unified/, and v1's memory.limit_in_bytes under
// memory/. A group whose folder is not there (a container shows its own group as the root) is
// skipped. Nothing when no group sets a limit. O(depth of the group) small file reads.
std::optional<std::uint64_t> controlGroupMemoryLimit(std::string_view membership,
                                                     const std::string& mountRoot);

// The process's address space limit (RLIMIT_AS, as `ulimit -v` sets it), or nothing when it has
// none. Every mapping counts against it, the stacks of threads and the allocator's reservations
// as much as the memory the program uses.
std::optional<std::uint64_t> addressSpaceLimitBytes();

// The address space the process maps now (its VmSize), or 0 when the system does not tell.
std::uint64_t addressSpaceInUseBytes();

// The stack of every thread the program starts after tuneMemoryForTheLoader: the loader's workers
// recurse little, and under an address space limit the default of 8 MB a thread left room for
// few of them.
constexpr std::uint64_t kThreadStackBytes = std::uint64_t{1} << 20;

// The address space that `threads` threads started beside the calling one take besides what they
// allocate: their stacks, and the allocator's arenas made for them as tuneMemoryForTheLoader set
// them up.
std::uint64_t threadAddressSpaceBytes(unsigned threads);

// Sets the allocator and the stacks of threads up for a load by several threads; once, before the
// first thread and the first load. Under an address space limit the allocator keeps to fewer
// arenas, each of which reserves 64 MB of address space (128 MB while it is made).
void tuneMemoryForTheLoader();

// Hands the pages of freed memory back to the system, so the process holds what it uses.
void returnFreedMemory();
