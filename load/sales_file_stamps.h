#pragma once

// The stamps (os/data_file.h) of every sales file of a market's index, taken as the market opens,
// for the lazy market to see a file changed since then. Stamping 50,000 files takes some 100 ms of
// stat calls, longer than the indexes take to read, so it runs on a thread of its own, code entry
// by code entry in index order, while the dialogue starts; a question about a code whose files
// are not stamped yet stamps them first on the asking thread. Without the background (a run that
// reads a few stocks and ends), each entry is stamped only when it is first asked about. A file
// changed before its stamp is taken is so not seen to have changed, a window of moments after the
// start. A failure on the background thread (memory for a path) stops it and is thrown on the
// asking thread at its next question, as if it had met it there. Not copyable; the background
// thread ends when the stamps are done, when it fails or when the object goes. Each stamp is one
// stat.

#include <atomic>
#include <cassert>
#include <cstdint>
#include <exception>
#include <thread>
#include <vector>

#include "load/market_loader.h"

class SalesFileStamps {
 public:
  // Starts stamping the sales files of `index`, which must outlive this object, on a thread of
  // its own when `inBackground`.
  explicit SalesFileStamps(const MarketIndex& index, bool inBackground = true);
  ~SalesFileStamps();
  SalesFileStamps(const SalesFileStamps&) = delete;
  SalesFileStamps& operator=(const SalesFileStamps&) = delete;

  // Makes sure the files of code index entry `entry` are stamped, stamping them now when the
  // background has not; waits the moments it takes when the background is stamping them. Throws
  // what made the background fail, once it has. Called from one asking thread. REQUIRES: `entry`
  // is one of the index's.
  void stampEntry(std::size_t entry);

  // The stamp of sales file `file`. REQUIRES: stampEntry was called for its entry (the background
  // having stamped it is not enough: nothing says it has).
  const FileStamp& stamp(std::size_t file) const {
    assert(wasAsked(file));
    return stamps[file];
  }

 private:
  enum : std::uint8_t { kFree, kStamping, kStamped };

  // True iff this thread took `entry` and stamped it; false when another thread has it.
  bool tryStamp(std::size_t entry);

  // True iff `file` is a sales file of the index and stampEntry was called for its entry.
  bool wasAsked(std::size_t file) const;

  const MarketIndex& index;
  std::vector<FileStamp> stamps;                  // of each sales file
  std::vector<std::atomic<std::uint8_t>> states;  // of each entry
  std::vector<bool> asked;                        // of each entry: stampEntry was called for it
  std::atomic<bool> stopping{false};
  std::exception_ptr failure;  // of the background; written before `failed`
  std::atomic<bool> failed{false};
  std::thread background;
};
