/*
 * Gives the process one scratch folder, created on the first request under the first suitable
 * parent, and ends a failed run by printing the input and aborting.
 */
#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path scratchParent() {
  // A variable set to the empty string counts as unset.
  if (const char* named = std::getenv("STOCKMARKET_FUZZ_SCRATCH"); named != nullptr && *named) {
    return named;
  }
  std::error_code error;
  if (fs::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK | X_OK) == 0) {
    return "/dev/shm";
  }
  return fs::temp_directory_path();
}

// Owns the scratch folder; its destructor runs at a normal exit, after the last input.
struct Scratch {
  Scratch() {
    std::string pattern = (scratchParent() / "stockmarket-fuzz-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern holds the real path afterwards and
    // processes running side by side get separate folders.
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("stockmarket fuzz: cannot make a scratch folder");
      std::abort();
    }
    folder = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  fs::path folder;
};

}  // namespace

const fs::path& scratchFolder() {
  static const Scratch scratch;
  return scratch.folder;
}

void emptyFolder(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    std::error_code ignored;
    fs::remove_all(entry->path(), ignored);
  }
}

void failWith(std::string_view target, const std::string& what, std::string_view input) {
  // The precision bounds the read of target, since a string_view need not end in NUL.
  std::fprintf(stderr, "\n%.*s: %s\ninput (%zu bytes): %s\n", static_cast<int>(target.size()),
               target.data(), what.c_str(), input.size(), escaped(input).c_str());
  std::fflush(stderr);
  // abort runs no static destructors, so the scratch folder and its files stay behind.
  std::abort();
}
