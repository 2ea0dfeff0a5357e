// Loaded into the program under test (LD_PRELOAD) to fail its allocations on one kind of thread,
// as an exhausted memory would: on the threads named FAIL_ALLOCATION_THREAD (the program names
// each kind of its threads), every operator new after the first FAIL_ALLOCATION_AFTER of them
// (counted over all those threads, 0 when unset) throws std::bad_alloc. The first failure
// creates the file FAIL_ALLOCATION_MARK, if set, so a test knows the thread did allocate. The
// other threads allocate as ever.

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

std::atomic<long> allocations{0};
std::atomic<bool> marked{false};

bool onTheThread() {
  static const char* const wanted = std::getenv("FAIL_ALLOCATION_THREAD");
  char name[17] = {};
  return wanted != nullptr && ::prctl(PR_GET_NAME, name) == 0 && std::strcmp(name, wanted) == 0;
}

void mark() {
  if (marked.exchange(true)) return;
  if (const char* path = std::getenv("FAIL_ALLOCATION_MARK")) {
    const int fd = ::open(path, O_WRONLY | O_CREAT, 0644);
    if (fd >= 0) ::close(fd);
  }
}

bool fails() {
  if (!onTheThread()) return false;
  static const long after = [] {
    const char* text = std::getenv("FAIL_ALLOCATION_AFTER");
    return text != nullptr ? std::atol(text) : 0L;
  }();
  if (allocations.fetch_add(1) < after) return false;
  mark();
  return true;
}

}  // namespace

void* operator new(std::size_t size) {
  if (fails()) throw std::bad_alloc();
  for (;;) {
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* operator new[](std::size_t size) { return operator new(size); }
