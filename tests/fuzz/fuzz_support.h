#pragma once

// What the fuzz targets share: a scratch folder for the files a run writes, and the way a failing
// input is shown before the target aborts.

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/unit/failure_text.h"  // escaped(), bitsOf()

// A folder of this process's own, made on first use and removed with everything in it when the
// process exits normally. It is in /dev/shm when that is usable, since reports are synced to disk
// and a disk makes every sync slow; $STOCKMARKET_FUZZ_SCRATCH, when set, names the parent instead.
const std::filesystem::path& scratchFolder();

// Removes everything inside `folder`, keeping the folder itself.
void emptyFolder(const std::filesystem::path& folder);

// Prints "<target>: <what>" and the input, escaped, to standard error, then aborts so that
// libFuzzer records the input as a crash.
[[noreturn]] void failWith(std::string_view target, const std::string& what,
                           std::string_view input);
