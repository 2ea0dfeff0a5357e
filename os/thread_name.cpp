#include "os/thread_name.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>

void nameThisThread(const char* name) {
  char kept[16] = {};  // the system's limit, with the terminating NUL
  std::memcpy(kept, name, std::min(std::strlen(name), sizeof kept - 1));
  ::pthread_setname_np(::pthread_self(), kept);
}
