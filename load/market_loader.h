#pragma once

// Loads a market from its folder: code_index.txt, each listed code's sales_index.txt and each
// listed sales file (two header lines, then one trade per line). Files that cannot be read and
// empty names are skipped; a code none of whose sales files holds a trade gets no stock. Besides
// the stocks the loader tells what it read and skipped, and writes nothing itself.
// This is the one place of the program with threads. A load goes in three steps, each spread
// over the workers by load/ordered_parallel.h: the sales indexes are read, then the sales files
// are read and parsed, each by one worker into buffers that nothing else touches (its read
// buffer of a megabyte, through which a file passes a piece at a time, its scratch of a file's
// trades, kept from file to file while it is small, and each day of the file cut out of the
// scratch at its size), then each stock is built from its
// files' runs, one worker a stock. A line longer than a trade line can be (4096 bytes) is
// skipped unread, so no file holds more than its trades in memory. Workers take neighbouring
// files (or
// stocks) in batches of about a megabyte. The calling thread takes each batch's results in load
// order (the code index's order, then each sales index's order, then line order) and only files
// them under their place: the counts of the report, the skipped files, and the runs of a file
// under its number. Merging runs into days happens when the stock is built, taking a stock's runs
// in that same order, and of equal trades the first in load order is kept, so the market is the
// same whatever the thread count. Going through stocks one at a time (loadStocksInOrder), the
// workers read whole stocks ahead, one worker a stock, and the calling thread takes them in code
// order, within a bound on the bytes read ahead; the lazy market's stamps of its sales files are
// taken on one thread of their own while the dialogue starts (load/sales_file_stamps.h), which
// only stats files and fills slots a question never reads before they are done. A worker short
// of file descriptors waits for another's file to close (load/market_file.h), so a low limit
// means fewer files open at once, never a file lost. Cost: O(t log t) for t trades of a file,
// spread over the threads; memory holds the market plus the batches in flight (two per worker)
// and what each worker keeps between files, a megabyte a buffer.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "load/market_file.h"
#include "market/load_report.h"
#include "model/date_span.h"
#include "store/stock.h"

struct LoadSettings {
  std::string folder = ".";  // where code_index.txt is; "." reads by plain relative names
  // Workers of each step; 0: one per core this process may run on, 1: none. At most four a
  // core, and no more than there are files (or stocks), are started.
  unsigned threads = 0;
  // Also look for lines whose fields do not read cleanly (costs a second look at each line).
  bool inspectLines = false;
  // The most trades one day of one stock may hold: a tree's positions are 32-bit.
  std::size_t maxTradesPerDay = StoredDay::kMaxSize;
  // The codes of code_index.txt to read, sorted as plain bytes; the entries of others are left
  // as if the index did not list them. Nothing: every code.
  std::optional<std::vector<std::string>> onlyCodes;
  // The dates whose trades are parsed and kept, from the first to the last by date order (an
  // open side keeps every date that way); a line of another date counts as a data line and
  // toward its stock having trades, and is read no further than its date: for answers that read
  // no day outside these. The stocks, their trade counts and the report's tradesKept then hold
  // the kept days alone. Nothing: every date.
  std::optional<DateSpan> daysKept;
  // Called on the loading thread after each sales file's results are filed, with the files
  // done and all.
  std::function<void(std::size_t, std::size_t)> onProgress;
};

// The threads a load of `settings` starts at most: settings.threads, or one per core this process
// may run on for 0, but never more than four a core.
unsigned threadsAsked(const LoadSettings& settings);

// The address space that `threads` workers of one step of a load take beside the market, with
// `others` threads of the program's own beside them: the threads' stacks and arenas
// (os/memory.h), and each worker's buffers kept between files and its batches in flight. None
// for one worker, which is the calling thread. O(1).
std::uint64_t workerAddressSpaceBytes(unsigned threads, unsigned others = 0);

// A load's threads planned for the process's address space limit (ulimit -v), under which every
// thread's stack and arena take address space that the market then lacks, and a thread that
// cannot be had fails the load.
struct ThreadPlan {
  unsigned asked = 1;                  // threadsAsked
  unsigned threads = 1;                // what fits, 1 <= threads <= asked; without a limit, asked
  std::optional<std::uint64_t> limit;  // the address space limit, if the process has one
  std::uint64_t programBytes = 0;      // the address space the program held as it planned
};

// The threads a load of `settings` may start, with `others` threads of its own beside them
// (workerAddressSpaceBytes), when the market and its reading take `marketBytes` of address space:
// as many as fit in what the limit leaves beside the program, the market and an eighth of the
// rest for what the allocator keeps apart. A full load, whose size is known only once it is read,
// gives nothing, and its threads then take at most three eighths of what the program leaves of
// the limit. O(1) but a read of /proc/self/statm.
ThreadPlan planThreads(const LoadSettings& settings, std::optional<std::uint64_t> marketBytes,
                       unsigned others = 0);

// Thrown when one day of one stock would hold more than LoadSettings::maxTradesPerDay trades.
class DayTooLarge : public std::length_error {
 public:
  using std::length_error::length_error;
};

struct LoadedMarket {
  std::map<std::string, Stock> stocks;  // keyed by code
  LoadReport report;
};

// The stocks of the market in `settings.folder`, and what was read to find them. Throws
// DayTooLarge, and OutOfDescriptors when a file cannot be opened for want of a descriptor even
// with every other file of the load closed.
LoadedMarket loadMarket(const LoadSettings& settings);

// Paths one after another in one string, as an index lists them: a market of a million sales
// files would otherwise be a million small strings, each an allocation. O(1) to read one.
struct PathList {
  std::string text;
  std::vector<std::size_t> ends;  // where each path ends in text; the next one starts there

  std::size_t size() const { return ends.size(); }
  std::string_view operator[](std::size_t i) const {
    const std::size_t start = i == 0 ? 0 : ends[i - 1];
    return std::string_view(text).substr(start, ends[i] - start);
  }
  void add(std::string_view prefix, std::string_view name) {
    text += prefix;
    text += name;
    ends.push_back(text.size());
  }
  void append(const PathList& other) {
    const std::size_t shift = text.size();
    text += other.text;
    for (const std::size_t end : other.ends) ends.push_back(shift + end);
  }
};

// What the indexes of a market list: the code index's entries in order (a code listed twice is
// two entries) and the sales files of each, the paths of entry e being salesFiles[i] for
// firstFileOf[e] <= i < firstFileOf[e + 1].
struct MarketIndex {
  std::vector<std::string> codes;
  // Beside codes: each entry's number among all the code index's entries, from 1 (entries of
  // codes left out of the load are counted too).
  std::vector<std::uint64_t> entryNumbers;
  PathList salesFiles;
  std::vector<std::size_t> firstFileOf;
};

// The path of `name` in the market's `folder`: "." reads by plain relative names, as the loader
// reads every index and sales file. O(length).
std::string pathIn(const std::string& folder, const std::string& name);

// The codes code_index.txt in `folder` lists, one an entry in file order, read as
// readMarketIndex reads them (an empty line names none); nothing when it cannot be read.
// O(size of the code index).
std::vector<std::string> readCodeIndex(const std::string& folder);

// Reads code_index.txt and every listed sales index, and nothing else; notes how that went in
// `report`. O(size of the indexes), the sales indexes read in parallel. Throws OutOfDescriptors as
// loadMarket does.
MarketIndex readMarketIndex(const LoadSettings& settings, LoadReport& report);

// One stock read on its own, from the sales files of some entries of the code index.
struct StockLoad {
  std::optional<Stock> stock;               // nothing when no sales file held a trade
  std::uint64_t tradeCount = 0;             // kept in the stock
  std::uint64_t tradesOnNoCalendarDay = 0;  // of tradeCount, on dates no calendar has
  // Per entry asked for, in the same order: what its sales files gave (the counts, the skipped
  // and failed files and the unclean lines, as loadMarket reports them).
  std::vector<LoadReport> entryReports;
  // Each sales file read, in load order: its number among the index's sales files, its
  // fingerprint as it was opened (os/data_file.h) and what it gave, mixed into one number.
  struct SeenFile {
    std::size_t file;
    std::uint64_t fingerprint;
    std::uint64_t counts;
  };
  std::vector<SeenFile> files;
};

// Reads and parses the sales files of `entries`, the entries of one code in load order, in
// parallel, and builds the stock from them exactly as loadMarket builds it. Throws DayTooLarge and
// OutOfDescriptors as loadMarket does. O(t log t) for the t trades of the files.
StockLoad loadStock(const LoadSettings& settings, const MarketIndex& index,
                    const std::vector<std::size_t>& entries);

// Reads the stocks of `stocks` (each the entries of one code, as loadStock takes them) and hands
// each to consume(k, load) on the calling thread, in order. The stocks are read ahead on workers,
// one worker a stock, while the caller uses the one before: at most `aheadBytes` of stocks (by
// the estimate `bytesOf(k)` gives) wait or are being read at a time. With room for no more than
// one, each stock is read in turn as loadStock reads it. Throws what loadStock throws, after the
// stocks before. O(t log t) for the t trades of all the files.
void loadStocksInOrder(const LoadSettings& settings, const MarketIndex& index,
                       const std::vector<const std::vector<std::size_t>*>& stocks,
                       const std::function<std::uint64_t(std::size_t)>& bytesOf,
                       std::uint64_t aheadBytes,
                       const std::function<void(std::size_t, StockLoad)>& consume);

// The lines of the sales file at `path` that can be trades: after the two headers, neither empty
// nor longer than a trade line can be. For telling what reading a file takes before it is read,
// which its bytes do not tell: a gigabyte of NUL bytes holds no trade. Throws OutOfDescriptors as
// loadMarket does. O(size of the file), through a buffer of a megabyte a thread.
std::uint64_t tradeLinesOf(const std::string& path);

// The lines that can be trades of every sales file the indexes list, for telling how much memory
// a full load needs. O(size of the indexes and the sales files), on the calling thread.
std::uint64_t salesFileTradeLines(const LoadSettings& settings);

// Adds what `part` (an entry's report from loadStock) counts and lists to `report`.
void addToReport(LoadReport& report, const LoadReport& part);
