#pragma once

// Loads a market from its folder: code_index.txt, each listed code's sales_index.txt and each
// listed sales file (two header lines, then one trade per line). Files that cannot be read and
// empty names are skipped; a code none of whose sales files holds a trade gets no stock. Besides
// the stocks the loader tells what it read and skipped, and writes nothing itself.
// This is the one place of the program with threads. A load goes in three steps, each spread
// over the workers by load/ordered_parallel.h: the sales indexes are read, then the sales files
// are read and parsed, each by one worker into buffers that nothing else touches, then each
// stock is built from its files' runs, one worker a stock. Workers take neighbouring files (or
// stocks) in batches of about a megabyte. The calling thread takes each batch's results in load
// order (the code index's order, then each sales index's order, then line order) and only files
// them under their place: the counts of the report, the skipped files, and the runs of a file
// under its number. Merging runs into days happens when the stock is built, taking a stock's runs
// in that same order, and of equal trades the first in load order is kept, so the market is the
// same whatever the thread count. Cost: O(t log t) for t trades of a file, spread over the
// threads; memory holds the market plus the batches in flight (two per worker).

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "load/data_file.h"
#include "store/stock.h"

struct LoadSettings {
  std::string folder = ".";  // where code_index.txt is; "." reads by plain relative names
  // Workers of each step; 0: one per core this process may run on, 1: none. At most four a
  // core, and no more than there are files (or stocks), are started.
  unsigned threads = 0;
  // Also look for lines whose fields do not read cleanly (costs a second look at each line).
  bool inspectLines = false;
  // The most trades one day of one stock may hold: a tree's positions are 32-bit.
  std::size_t maxTradesPerDay = BinarySearchTree<Transaction>::kMaxSize;
  // Called on the loading thread after each sales file's results are filed, with the files
  // done and all.
  std::function<void(std::size_t, std::size_t)> onProgress;
};

// What the loader read and what it could not.
struct LoadReport {
  struct Skipped {
    std::string path;
    DataFile::Status status;
    int error;
  };
  struct Place {
    std::string path;
    std::uint64_t line;  // from 1
    const char* reason;  // why it did not read cleanly: Transaction::uncleanReason's static text
  };
  static constexpr std::size_t kPlacesKept = 20;

  bool codeIndexRead = false;
  std::size_t salesIndexesRead = 0;
  std::size_t salesFilesRead = 0;       // wholly or in part
  std::vector<Skipped> skippedIndexes;  // the code index among them when it could not be read
  std::vector<Skipped> skippedSalesFiles;
  std::vector<Skipped> readErrors;       // files that failed part way; what came before is kept
  std::uint64_t dataLines = 0;           // sales file lines after the headers
  std::uint64_t emptyLines = 0;          // of those, skipped for being empty
  std::uint64_t tradesKept = 0;          // after repeats were dropped
  std::uint64_t uncleanLines = 0;        // counted with inspectLines only
  std::vector<Place> firstUncleanLines;  // the first kPlacesKept of them, in load order
  unsigned workerThreads = 0;  // the most that one step of the load started; 0: none but the caller
};

// Thrown when one day of one stock would hold more than LoadSettings::maxTradesPerDay trades.
class DayTooLarge : public std::length_error {
 public:
  using std::length_error::length_error;
};

struct LoadedMarket {
  std::map<std::string, Stock> stocks;  // keyed by code
  LoadReport report;
};

// The stocks of the market in `settings.folder`, and what was read to find them.
LoadedMarket loadMarket(const LoadSettings& settings);

// The text of a skipped file's reason, such as "missing" or "a folder".
std::string describeSkip(const LoadReport::Skipped& skipped);
