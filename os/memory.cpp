#include "os/memory.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

// The number a limit file holds, or nothing for "max", an empty or a missing file.
std::optional<std::uint64_t> limitIn(const std::string& path) {
  std::ifstream file(path);
  std::string text;
  if (!(file >> text) || text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The least limit in `file` of the group `group` (a path from the hierarchy's root) and of each
// group above it, under the hierarchy mounted at `mount`.
std::optional<std::uint64_t> leastOnTheWayUp(const std::string& mount, std::string group,
                                             const char* file) {
  std::optional<std::uint64_t> least;
  for (;;) {
    if (const std::optional<std::uint64_t> limit = limitIn(mount + group + "/" + file)) {
      least = least ? std::min(*least, *limit) : *limit;
    }
    if (group.empty() || group == "/") return least;
    const std::size_t slash = group.rfind('/');
    group.resize(slash == std::string::npos ? 0 : slash);
  }
}

std::optional<std::uint64_t> least(std::optional<std::uint64_t> a, std::optional<std::uint64_t> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

}  // namespace

std::optional<std::uint64_t> controlGroupMemoryLimit(std::string_view membership,
                                                     const std::string& mountRoot) {
  std::optional<std::uint64_t> found;
  while (!membership.empty()) {
    const std::size_t end = std::min(membership.find('\n'), membership.size());
    const std::string_view line = membership.substr(0, end);
    membership.remove_prefix(std::min(end + 1, membership.size()));
    // hierarchy-ID:controller-list:cgroup-path
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string group(line.substr(second + 1));
    if (controllers.empty()) {  // the v2 hierarchy, alone or beside v1 ones
      found = least(found, leastOnTheWayUp(mountRoot, group, "memory.max"));
      found = least(found, leastOnTheWayUp(mountRoot + "/unified", group, "memory.max"));
    }
    for (std::string_view rest = controllers; !rest.empty();) {
      const std::size_t comma = std::min(rest.find(','), rest.size());
      if (rest.substr(0, comma) == "memory") {
        found =
            least(found, leastOnTheWayUp(mountRoot + "/memory", group, "memory.limit_in_bytes"));
      }
      rest.remove_prefix(std::min(comma + 1, rest.size()));
    }
  }
  return found;
}

std::optional<std::uint64_t> addressSpaceLimitBytes() {
  rlimit addressSpace{};
  if (::getrlimit(RLIMIT_AS, &addressSpace) != 0 || addressSpace.rlim_cur == RLIM_INFINITY) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(addressSpace.rlim_cur);
}

std::uint64_t addressSpaceInUseBytes() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  if (!(statm >> pages) || pageSize <= 0) return 0;
  return pages * static_cast<std::uint64_t>(pageSize);
}

std::optional<std::uint64_t> memoryLimitBytes() {
  std::optional<std::uint64_t> limit = least(physicalMemoryBytes(), addressSpaceLimitBytes());
  std::ifstream file("/proc/self/cgroup");
  const std::string membership((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
  return least(limit, controlGroupMemoryLimit(membership, "/sys/fs/cgroup"));
}

std::optional<std::uint64_t> physicalMemoryBytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return std::nullopt;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

namespace {

// What glibc reserves for each arena beyond the main one on a 64-bit machine: a heap of 64 MB of
// address space, found by mapping twice that and cutting it to an aligned 64 MB.
constexpr std::uint64_t kArenaBytes = std::uint64_t{64} << 20;
// Besides its stack a thread maps a guard page and its thread-local storage.
constexpr std::uint64_t kThreadExtraBytes = std::uint64_t{64} << 10;

// The arenas beyond the main one that tuneMemoryForTheLoader allows.
unsigned arenasBeyondTheFirst = 3;

}  // namespace

std::uint64_t threadAddressSpaceBytes(unsigned threads) {
  return threads * (kThreadStackBytes + kThreadExtraBytes) +
         std::min(threads, arenasBeyondTheFirst) * kArenaBytes;
}

// The loader's threads allocate a few large buffers per sales file, and on a wide market a small
// vector and map node per tiny file. With glibc's default of an arena per thread, each arena grows
// its heap a little at a time, and every growth takes the process's memory map lock against the
// page faults of all the other threads: loads of the same market then took anything from one to
// three times as long. One arena made them steady but made every small allocation of every
// worker queue on its lock, which halved the speed-up on a market of a million tiny files. Four
// arenas that grow by 16 MB at a time, with allocations below 32 MB kept in them, are both steady
// and fast (docs/performance.md has the figures).
// A lazy market was tried with one arena, for the stocks a walk reads after one another to reuse
// one heap: it peaked lower on --market (5.3 MB over the start where four arenas took 9.1), but
// under an address space limit the one heap, grown 16 MB at a time beside 8 MB thread stacks,
// ran out where four did not; its reading ahead spreads over the workers besides.
// Under an address space limit, though, each arena beyond the main one reserves 64 MB of it, and
// the workers then failed to make theirs, or made one and left the market too little: below a
// limit of 1 GB they share the main arena, and each gigabyte more allows one arena more, so the
// reservations take at most an eighth of the limit. The heap then grows and keeps free pages by
// a share of the limit, and every thread's stack is 1 MB.
void tuneMemoryForTheLoader() {
  const std::optional<std::uint64_t> limit = addressSpaceLimitBytes();
  arenasBeyondTheFirst =
      limit ? static_cast<unsigned>(std::min<std::uint64_t>(3, *limit >> 30)) : 3;
  const auto capped = [&limit](int bytes, std::uint64_t share) {
    return limit ? static_cast<int>(std::min<std::uint64_t>(bytes, *limit / share)) : bytes;
  };
  mallopt(M_ARENA_MAX, static_cast<int>(arenasBeyondTheFirst) + 1);
  mallopt(M_TOP_PAD, capped(16 << 20, 64));
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, capped(64 << 20, 16));
  // std::thread takes the process's default attributes, which this sets for every thread after.
  pthread_attr_t small;
  if (::pthread_attr_init(&small) != 0) return;
  if (::pthread_attr_setstacksize(&small, kThreadStackBytes) == 0) {
    ::pthread_setattr_default_np(&small);
  }
  ::pthread_attr_destroy(&small);
}

void returnFreedMemory() { malloc_trim(0); }
