#pragma once

// The market read a stock at a time: at start only the indexes are read, and the first question
// about a code reads that code's sales files (in parallel) and builds its stock exactly as the
// full load would, so every answer is the same. Stocks read are kept for later questions within a
// memory limit: the stocks, counted from the heap bytes they hold, may take the limit less the
// index's own bytes and a sixth of the limit left to the allocator; when a new stock takes them
// past that, the stocks asked for least recently are dropped (and read again if asked again). A
// stock larger than that is still read and kept alone. Going through every stock (a listing,
// the load report) reads each one not held, hands it on and drops it; the next stocks are read
// ahead in parallel meanwhile, as many as the limit leaves room for beside the stocks held. What
// each code entry's files gave is kept from its first read (a few counts and lists), so the load
// report comes out as the full load's, in load order. Each sales file's stamp is taken as the
// market opens (its kind, size, modification time and inode; load/sales_file_stamps.h), or at
// its stock's first read when the settings say so, and what it gave is kept from its first read:
// a read that finds either different says so once per file, and the stock is built from the
// file as it is then.
// Owns the index, the stocks held and the thread that stamps the files; called from the dialogue's
// thread only. Not copyable.
// Costs: start O(size of the indexes), a stat a sales file following on the stamps' thread; find
// O(log c) for c codes when the stock is held, else the cost of reading it; forEachStock and a
// first loadReport read every stock not held once.

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "load/market_loader.h"
#include "load/sales_file_stamps.h"
#include "market/market.h"

struct LazySettings {
  LoadSettings load;
  std::uint64_t memoryLimit = 0;  // bytes the held stocks may take
  // Told of a sales file that failed part way, at every read of its stock.
  std::function<void(const LoadReport::FileProblem& file)> onReadError;
  // Told of a sales file, once, when a read finds it other than it was when the market was opened
  // (or giving other counts than at its first read), with the code index's entry (from 1) that
  // lists it.
  std::function<void(const std::string& path, std::uint64_t entry)> onFileChanged;
  // Told of a stock that takes more than the limit leaves for stocks (`share`) on its own (it is
  // kept all the same).
  std::function<void(const std::string& code, std::uint64_t bytes, std::uint64_t share)>
      onStockOverLimit;
  // Told after each code of a walk through the whole market (forEachStock, the first
  // loadReport), with the codes gone through and all; the last call of a walk has done == all.
  std::function<void(std::size_t done, std::size_t all)> onProgress;
  // Whether every sales file is stamped as the market opens, on a thread of its own, so that a
  // change before its stock's first read is seen (a session, whose questions come later); else
  // each stock's files are stamped at its first read, as a run of answers that reads a few
  // stocks at once needs, which then like the full load answers from the files as it reads them.
  bool stampAtOpening = true;
};

class LazyMarket final : public Market {
 public:
  // Reads the indexes that `settings.load` names and starts stamping the sales files they list;
  // nothing else.
  explicit LazyMarket(LazySettings settings);
  LazyMarket(const LazyMarket&) = delete;
  LazyMarket& operator=(const LazyMarket&) = delete;

  // The stock of `code`, read when it is not held; nullptr for a code the index does not list or
  // whose files hold no trade (read again at every question, as they may have changed). Valid
  // until the market is next asked for a stock.
  const Stock* find(const std::string& code) const override;

  // Every stock in code order, each read in turn when it is not held and dropped after the visit.
  void forEachStock(
      const std::function<void(const std::string&, const Stock&)>& visit) const override;

  // The codes of the index that begin with `prefix`, but those whose files are known to hold no
  // trade; reads nothing.
  std::vector<std::string> codesStartingWith(const std::string& prefix) const override;

  // What loading the whole market reads and skips, as the full load reports it: the first call
  // reads every stock not read yet, one at a time.
  const LoadReport& loadReport() const override;

  // What reading the indexes gave, without any sales file.
  const LoadReport& indexReport() const override { return fromIndexes; }

  // The heap bytes of the stocks held now.
  std::uint64_t heldBytes() const { return held; }

 private:
  struct Code {
    std::vector<std::size_t> entries;  // of the code index, in load order
    bool read = false;                 // once: its entries' reports and trades are known
    bool hasTrades = false;
    bool toldOverLimit = false;  // the line is said once, not at every read again
    std::uint64_t tradeCount = 0;
    std::uint64_t tradesOnNoCalendarDay = 0;
  };
  struct HeldStock {
    std::string code;
    Stock stock;
    std::uint64_t bytes;
  };

  // Reads the stock of a code's entries and notes what its first read gave.
  std::optional<Stock> read(Code& entry) const;
  // Notes what a read of `entry`'s stock gave and tells what it found changed or failed; the
  // stock, if its files hold a trade.
  std::optional<Stock> take(Code& entry, StockLoad load) const;
  // Reads the stocks of `todo`, in order, ahead while use(k, stock) is called for each (nothing
  // for a stock whose files hold no trade), within the room the limit leaves besides the stocks
  // held.
  void readInOrder(const std::vector<Code*>& todo,
                   const std::function<void(std::size_t, std::optional<Stock>)>& use) const;
  // Stamps the sales files of `code` unless they are; their bytes.
  std::uint64_t stampFiles(const Code& code) const;
  // Stamps the sales files of `code` unless they are; what reading its stock takes, reckoned from
  // the lines of its files that can be trades as its first read counted them (`counted` true),
  // or before it from their bytes.
  std::uint64_t readingBytes(const Code& code, bool& counted) const;
  // What reading the stock of `code` takes by the lines of its files counted now, a read of each.
  std::uint64_t countedReadingBytes(const Code& code) const;
  // Counts the lines of the stocks of `todo` largest by `reckoned` (not `counted` yet), whose
  // bytes would hold back reading ahead within `room`, until the largest left is borne out.
  void countTheLargest(const std::vector<Code*>& todo, std::vector<std::uint64_t>& reckoned,
                       const std::vector<bool>& counted, std::uint64_t room) const;
  // Tells of the files of `load` that differ from the market's opening or from their first read.
  void noteChanges(const Code& entry, const StockLoad& load) const;
  // Drops the stocks asked for least recently, but the most recent one, while the held bytes
  // pass the limit.
  void dropToLimit() const;
  // Tells onProgress of the `done`th code of a walk through every code.
  void noteProgress(std::size_t done) const;
  // Hands the pages of dropped stocks back once they add up to a quarter of the limit.
  void trimNowAndThen() const;

  LazySettings settings;
  LoadReport fromIndexes;
  MarketIndex index;
  mutable std::map<std::string, Code> codes;
  // Per entry of the code index, once read; a pointer each until then, for markets of many codes.
  mutable std::vector<std::unique_ptr<LoadReport>> entryReports;
  // The stamps of the sales files as the market opened; after `index`, which it reads.
  std::unique_ptr<SalesFileStamps> stamps;
  // Per sales file of the index: what its first read gave (StockLoad::SeenFile::counts), and
  // whether its change was told.
  mutable std::vector<std::uint64_t> firstCounts;
  mutable std::vector<bool> toldChanged;
  mutable std::list<HeldStock> recent;  // the most recently asked first
  mutable std::map<std::string, std::list<HeldStock>::iterator> heldByCode;
  mutable std::uint64_t held = 0;
  // What the stocks held may take: the limit less the index and a share for the allocator.
  std::uint64_t stockBudget = 0;
  mutable std::uint64_t droppedSinceTrim = 0;
  mutable std::optional<LoadReport> complete;
};

// Half of the least of the machine's memory, its control group's memory limit and what the
// process's address space limit leaves beside the program and the threads of a lazy market of
// `settings` (its workers and the stamps' thread, at most half of what is left): what a lazy
// market holds unless told otherwise. O(1) but a read of /proc/self/statm and /proc/self/cgroup.
std::uint64_t defaultMemoryLimit(const LoadSettings& settings);

// The threads of the lazy market of `settings` besides its workers: the stamps' thread.
constexpr unsigned kLazyMarketOwnThreads = 1;

// The lines that can be trades (load/market_loader.h) of the stock of the market of `settings`
// that has the most, as far as its largest stocks by bytes show: they are counted from the
// largest on, until one's lines bear out its bytes. O(size of the indexes), a stat a sales file,
// and a read of the files counted; throws OutOfDescriptors as the loader does.
std::uint64_t largestStockTradeLines(const LoadSettings& settings);
