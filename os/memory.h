#pragma once

// What the program asks of the operating system about memory: how much the machine has, and the
// allocator's settings and hand-backs that the loader's threads and the lazy market rely on. Each
// call asks afresh; O(1) but returnFreedMemory, which walks the allocator's heaps.

#include <cstdint>
#include <optional>

// The machine's physical memory in bytes, or nothing when the system does not tell.
std::optional<std::uint64_t> physicalMemoryBytes();

// Sets the allocator up for a load by several threads; once, before the first load.
void tuneAllocatorForTheLoader();

// Hands the pages of freed memory back to the system, so the process holds what it uses.
void returnFreedMemory();
