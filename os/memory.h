#pragma once

// What the program asks of the operating system about memory: how much the machine has and the
// process may hold, and the
// allocator's settings and hand-backs that the loader's threads and the lazy market rely on. Each
// call asks afresh; O(1) but returnFreedMemory, which walks the allocator's heaps.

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

// Sets the allocator up for a load by several threads; once, before the first load.
void tuneAllocatorForTheLoader();

// Hands the pages of freed memory back to the system, so the process holds what it uses.
void returnFreedMemory();
