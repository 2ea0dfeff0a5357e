#include "load/sales_file_stamps.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <system_error>

#include "os/thread_name.h"

SalesFileStamps::SalesFileStamps(const MarketIndex& index, bool inBackground)
    : index(index),
      stamps(index.salesFiles.size()),
      states(index.codes.size()),
      asked(index.codes.size()) {
  for (std::atomic<std::uint8_t>& state : states) state.store(kFree, std::memory_order_relaxed);
  if (!inBackground) return;
  try {
    background = std::thread([this] {
      nameThisThread("file-stamps");
      try {
        for (std::size_t entry = 0; entry < states.size(); ++entry) {
          if (stopping.load(std::memory_order_relaxed)) return;
          tryStamp(entry);
        }
      } catch (...) {
        failure = std::current_exception();
        failed.store(true, std::memory_order_release);
      }
    });
  } catch (const std::system_error&) {
    // No thread to be had: every entry is stamped when it is first asked about.
  }
}

SalesFileStamps::~SalesFileStamps() {
  stopping.store(true, std::memory_order_relaxed);
  if (background.joinable()) background.join();
}

bool SalesFileStamps::tryStamp(std::size_t entry) {
  std::uint8_t expected = kFree;
  if (!states[entry].compare_exchange_strong(expected, kStamping, std::memory_order_acquire)) {
    return false;
  }
  try {
    std::string path;
    for (std::size_t i = index.firstFileOf[entry]; i < index.firstFileOf[entry + 1]; ++i) {
      path = index.salesFiles[i];
      stamps[i] = stampFile(path);
    }
  } catch (...) {
    states[entry].store(kFree, std::memory_order_release);
    throw;
  }
  states[entry].store(kStamped, std::memory_order_release);
  return true;
}

void SalesFileStamps::stampEntry(std::size_t entry) {
  assert(entry < states.size());
  if (failed.load(std::memory_order_acquire)) std::rethrow_exception(failure);
  if (states[entry].load(std::memory_order_acquire) != kStamped && !tryStamp(entry)) {
    // The background has it, for the few stats of one entry; or gave it back, to take again here.
    while (states[entry].load(std::memory_order_acquire) != kStamped && !tryStamp(entry)) {
      std::this_thread::yield();
    }
  }
  asked[entry] = true;
}

bool SalesFileStamps::wasAsked(std::size_t file) const {
  if (file >= stamps.size()) return false;
  // The entry of a file is the last whose first file is at or before it.
  const auto after = std::upper_bound(index.firstFileOf.begin(), index.firstFileOf.end(), file);
  return asked[static_cast<std::size_t>(after - index.firstFileOf.begin()) - 1];
}
