#include "load/market_loader.h"

#include <sched.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <thread>
#include <utility>
#include <vector>

#include "load/market_file.h"
#include "load/ordered_parallel.h"
#include "model/numeric_text.h"
#include "model/transaction.h"
#include "os/data_file.h"
#include "os/memory.h"
#include "store/stored_day.h"

namespace {

// The trades of one date from one sales file, as a sorted run.
struct DayRun {
  Date date;
  TradeRun trades;
};

// What one sales file gave.
struct ParsedFile {
  DataFile::Status status = DataFile::Status::read;
  int error = 0;
  std::size_t bytes = 0;          // read
  std::uint64_t fingerprint = 0;  // the file's as it was opened
  std::vector<DayRun> days;
  std::uint64_t tradesPassed = 0;  // lines of dates LoadSettings::daysKept does not keep
  std::uint64_t dataLines = 0;
  std::uint64_t emptyLines = 0;
  std::uint64_t uncleanLines = 0;
  // Line numbers and reasons, at most kPlacesKept.
  std::vector<std::pair<std::uint64_t, const char*>> firstUncleanLines;
};

// How the report names what kept a file from being read; `status` is not `read`.
LoadReport::FileProblem::Kind problemKind(DataFile::Status status) {
  using Kind = LoadReport::FileProblem::Kind;
  switch (status) {
    case DataFile::Status::missing:
      return Kind::missing;
    case DataFile::Status::unreadable:
      return Kind::unreadable;
    case DataFile::Status::folder:
      return Kind::folder;
    case DataFile::Status::notAFile:
      return Kind::notAFile;
    case DataFile::Status::read:
    case DataFile::Status::readError:
      break;
  }
  return Kind::readError;
}

// Only the lines that were read whole count when reading failed part way.
std::string_view completeLines(const DataFile& file) {
  std::string_view text = file.text();
  if (file.status == DataFile::Status::readError) text = text.substr(0, text.rfind('\n') + 1);
  return text;
}

// The names an index file lists, and how reading it went.
struct IndexFile {
  std::string path;
  DataFile::Status status;
  int error;
  std::size_t bytes;  // read
  PathList names;
};

// The index at `path`, each name it lists with `prefix` before it.
IndexFile readIndex(std::string path, std::string_view prefix) {
  const DataFile file = readMarketFile(path);
  IndexFile index{std::move(path), file.status, file.error, file.length, {}};
  forEachLine(completeLines(file), [&](std::string_view line) {
    if (!line.empty()) index.names.add(prefix, line);  // an empty name names no file
  });
  return index;
}

// Adds how reading an index went to the report, the index of `entry` (0: the code index); true
// iff it was read, wholly or in part.
bool noteIndex(LoadReport& report, const IndexFile& index, std::uint64_t entry) {
  const LoadReport::FileProblem problem{index.path, problemKind(index.status), index.error, entry};
  switch (index.status) {
    case DataFile::Status::read:
      return true;
    case DataFile::Status::readError:
      report.readErrors.push_back(problem);
      return true;
    default:
      report.skippedIndexes.push_back(problem);
      return false;
  }
}

// The most of a worker's scratch of a file's trades that is kept for the next file: all threads
// allocate from one malloc arena, and a scratch a file was a lock a file. A larger scratch goes
// once its file is parsed, so a worker holds no more than this while it waits.
constexpr std::size_t kKeptBuffer = 1 << 20;

// Room for the trades of a file of `size` bytes, reserved up front in the worker's scratch: real
// trade lines are some 30 bytes or more, so this is seldom too little, and the days are cut out
// of the scratch at their exact size whatever was reserved. No more than the scratch a worker
// keeps is reserved on the size alone: a larger file's scratch grows with the trades read
// (grownRoom), so a file of anything but trades takes no room for them.
std::size_t expectedTrades(std::uint64_t size) {
  return static_cast<std::size_t>(
      std::min<std::uint64_t>(size / 30 + 16, kKeptBuffer / sizeof(StoredTrade)));
}

// Room for the trades of a file of `size` bytes when its scratch is full, the `trades` of its
// first `bytes` in its `room`: as many as those bytes foretell for the whole file, so a large file
// grows its scratch once rather than at every doubling; but from twice to 32 times the room
// before, so that a file whose trades stop (NUL bytes after them) holds no more than that of room
// it does not use.
std::size_t grownRoom(std::size_t room, std::size_t trades, std::uint64_t bytes,
                      std::uint64_t size) {
  const double foretold = static_cast<double>(trades) * static_cast<double>(size) /
                          static_cast<double>(std::max<std::uint64_t>(bytes, 1));
  return static_cast<std::size_t>(
      std::clamp(foretold, 2.0 * static_cast<double>(room), 32.0 * static_cast<double>(room)));
}

// A worker's buffer for reading sales files, one for all the files it reads: a file is read a
// buffer at a time, so a worker holds this much of it whatever it holds (a file of NUL bytes, a
// line of gigabytes). A megabyte reads a usual file at one go and stays small beside the market.
constexpr std::size_t kReadBuffer = 1 << 20;

// The calling thread's read buffer, made at its first file and kept for the thread's others.
LineBuffer& readBuffer() {
  thread_local LineBuffer buffer(kReadBuffer);
  return buffer;
}

// The longest line of a sales file that is read: a trade line is some 30 bytes, and a date, a
// time and two numbers with any blanks around them a few hundred at most. A longer line is no
// trade, and reading it would hold all of it.
constexpr std::size_t kLongestLine = 4096;

// What --check tells of a line longer than kLongestLine.
constexpr const char* kLongLineReason = "longer than 4096 bytes";

// A sales file's trades in line order, and where each stretch of one date starts: a worker's
// scratch, kept from one file to the next so that the parse of a file allocates nothing but its
// days, each cut out at its exact size.
struct FileTrades {
  TradeRun trades;
  std::vector<std::pair<Date, std::size_t>> stretches;  // a date and where its stretch starts
  std::vector<StoredTrade> room;                        // the sort's buffer

  void add(const Transaction& trade) {
    if (stretches.empty() || !(stretches.back().first == trade.getDate())) {
      stretches.emplace_back(trade.getDate(), trades.size());
    }
    trades.add(trade.getTime(), trade.getPrice(), trade.getVolume());
  }
  std::size_t stretchEnd(std::size_t stretch) const {
    return stretch + 1 < stretches.size() ? stretches[stretch + 1].second : trades.size();
  }
  void clear() {
    trades.clear();
    stretches.clear();
  }
};

// True iff every stretch has a later date than the one before it: each date is one stretch.
bool datesAscend(const FileTrades& file) {
  for (std::size_t i = 1; i < file.stretches.size(); ++i) {
    if (!(file.stretches[i - 1].first < file.stretches[i].first)) return false;
  }
  return true;
}

// The trades of a file as sorted runs, one per date, in date order. A file usually lists its
// days in order, each in one stretch, which is sorted where it lies and copied out; a date met
// in several stretches is gathered in line order first.
std::vector<DayRun> sortedDays(FileTrades& file) {
  std::vector<DayRun> days;
  days.reserve(file.stretches.size());
  if (datesAscend(file)) {
    for (std::size_t i = 0; i < file.stretches.size(); ++i) {
      days.push_back(
          {file.stretches[i].first,
           file.trades.sortedPart(file.stretches[i].second, file.stretchEnd(i), file.room)});
    }
    return days;
  }
  std::vector<std::size_t> byDate(file.stretches.size());
  for (std::size_t i = 0; i < byDate.size(); ++i) byDate[i] = i;
  std::stable_sort(byDate.begin(), byDate.end(), [&file](std::size_t a, std::size_t b) {
    return file.stretches[a].first < file.stretches[b].first;
  });
  for (auto first = byDate.begin(); first != byDate.end();) {
    const Date date = file.stretches[*first].first;
    auto last = first;
    TradeRun gathered;
    for (; last != byDate.end() && file.stretches[*last].first == date; ++last) {
      gathered.appendPart(file.trades, file.stretches[*last].second, file.stretchEnd(*last));
    }
    gathered.sortKeepingFirst();
    days.push_back({date, std::move(gathered)});
    first = last;
  }
  return days;
}

// Whether LoadSettings::daysKept keeps the trade of a line, by its date. A file's lines of one
// date follow one another, so the verdict on the last date read is kept with its text: a line
// that begins with the same word, of the same ten bytes and a blank, has the same date.
class DayFilter {
 public:
  explicit DayFilter(const std::optional<DateSpan>& kept) : kept(kept) {}

  // True iff the trade of `line` is kept.
  bool keeps(std::string_view line) {
    if (!kept) return true;
    if (known && startsWithLastWord(line)) return lastKept;
    const Date date = Transaction::dateOf(line);
    lastKept = (!kept->first || !(date < *kept->first)) && (!kept->last || !(*kept->last < date));
    // Only a word of ten bytes, neither blanks nor commas, is the whole first word of a line
    // that begins with it and a blank.
    known = line.size() > kWordBytes && isClassicSpace(line[kWordBytes]) &&
            std::none_of(line.begin(), line.begin() + kWordBytes,
                         [](char c) { return c == ',' || isClassicSpace(c); });
    if (known) std::memcpy(lastWord, line.data(), kWordBytes);
    return lastKept;
  }

 private:
  static constexpr std::size_t kWordBytes = 10;  // "dd/mm/yyyy", as sales files write a date

  bool startsWithLastWord(std::string_view line) const {
    return line.size() > kWordBytes && isClassicSpace(line[kWordBytes]) &&
           std::memcmp(line.data(), lastWord, kWordBytes) == 0;
  }

  const std::optional<DateSpan>& kept;
  bool known = false;  // lastWord holds the first word of the last line told
  bool lastKept = true;
  char lastWord[kWordBytes] = {};
};

// Reads and parses one sales file into sorted runs, one per date, those of the dates `daysKept`
// keeps. A line longer than kLongestLine is no data line: it is skipped, and told as unclean
// when the load inspects lines.
ParsedFile parseSalesFile(const std::string& path, bool inspectLines,
                          const std::optional<DateSpan>& daysKept) {
  thread_local FileTrades trades;
  OpenMarketFile open(path);
  DataFileReader& file = open.reader();
  ParsedFile parsed;
  parsed.fingerprint = file.fingerprint();
  const auto noteUnclean = [&parsed](std::uint64_t line, const char* reason) {
    if (parsed.firstUncleanLines.size() < LoadReport::kPlacesKept) {
      parsed.firstUncleanLines.emplace_back(line, reason);
    }
    ++parsed.uncleanLines;
  };
  trades.clear();
  trades.trades.reserve(expectedTrades(file.size()));
  DayFilter days(daysKept);
  std::uint64_t lineNumber = 0;
  std::uint64_t lineBytes = 0;  // of the lines so far, their ends counted as one byte
  forEachLineOfFile(
      file, readBuffer(), kLongestLine,
      [&](std::string_view line) {
        lineBytes += line.size() + 1;
        if (++lineNumber <= 2) return;  // two header lines, whatever they hold
        ++parsed.dataLines;
        if (line.empty()) {
          ++parsed.emptyLines;
          return;
        }
        if (inspectLines) {
          if (const char* reason = Transaction::uncleanReason(line))
            noteUnclean(lineNumber, reason);
        }
        if (!days.keeps(line)) {
          ++parsed.tradesPassed;
          return;
        }
        if (trades.trades.size() == trades.trades.capacity()) {
          trades.trades.reserve(
              grownRoom(trades.trades.capacity(), trades.trades.size(), lineBytes, file.size()));
        }
        trades.add(Transaction(line));
      },
      [&] {
        lineBytes += kLongestLine + 2;  // at least
        ++lineNumber;
        if (inspectLines) noteUnclean(lineNumber, kLongLineReason);
      });
  parsed.status = file.status();
  parsed.error = file.error();
  parsed.bytes = static_cast<std::size_t>(file.bytesRead());
  parsed.days = sortedDays(trades);
  // A large file's scratch goes, so a worker holds no more than this while it waits.
  if (trades.trades.capacity() * sizeof(StoredTrade) > kKeptBuffer) trades = FileTrades();
  return parsed;
}

// What one sales file gave, mixed into one number: two reads of a file that did not change give
// the same.
std::uint64_t countsOf(const ParsedFile& parsed) {
  std::uint64_t trades = parsed.tradesPassed;
  for (const DayRun& day : parsed.days) trades += day.trades.size();
  std::uint64_t hash = 0;
  for (const std::uint64_t count :
       {static_cast<std::uint64_t>(parsed.status), static_cast<std::uint64_t>(parsed.error),
        static_cast<std::uint64_t>(parsed.bytes), parsed.dataLines, parsed.emptyLines,
        parsed.uncleanLines, trades, static_cast<std::uint64_t>(parsed.days.size())}) {
    hash ^= count + 0x9e3779b97f4a7c15 + (hash << 6) + (hash >> 2);
  }
  return hash;
}

// Adds what one sales file gave to the report, a file of the code index's entry `entry`.
void noteSalesFile(LoadReport& report, std::string_view path, std::uint64_t entry,
                   const ParsedFile& parsed) {
  if (parsed.status != DataFile::Status::read && parsed.status != DataFile::Status::readError) {
    report.skippedSalesFiles.push_back(
        {std::string(path), problemKind(parsed.status), parsed.error, entry});
    return;
  }
  ++report.salesFilesRead;
  if (parsed.status == DataFile::Status::readError) {
    report.readErrors.push_back(
        {std::string(path), LoadReport::FileProblem::Kind::readError, parsed.error, entry});
  }
  report.dataLines += parsed.dataLines;
  report.emptyLines += parsed.emptyLines;
  report.uncleanLines += parsed.uncleanLines;
  for (const auto& [line, reason] : parsed.firstUncleanLines) {
    if (report.firstUncleanLines.size() < LoadReport::kPlacesKept) {
      report.firstUncleanLines.push_back({std::string(path), line, reason, entry});
    }
  }
}

struct BuiltStock {
  bool hasTrades = false;
  Stock stock;
  std::uint64_t tradeCount = 0;
  std::uint64_t tradesOnNoCalendarDay = 0;  // of tradeCount
};

// The day runs of one stock, in load order, grouped by date in date order; a date's runs keep
// their load order.
void sortByDate(std::vector<DayRun>& runs) {
  const auto earlier = [](const DayRun& a, const DayRun& b) { return a.date < b.date; };
  if (!std::is_sorted(runs.begin(), runs.end(), earlier)) {
    std::stable_sort(runs.begin(), runs.end(), earlier);
  }
}

// The stock of `code` from its day runs in load order, each day's runs merged into one tree,
// repeats dropped; a stock without days when its files held only trades of days not kept
// (`tradesPassed`).
BuiltStock buildStock(const std::string& code, std::vector<DayRun> runs,
                      std::size_t maxTradesPerDay, bool tradesPassed) {
  BuiltStock built;
  if (runs.empty() && !tradesPassed) return built;
  built.hasTrades = true;
  built.stock = Stock();
  sortByDate(runs);
  for (auto first = runs.begin(); first != runs.end();) {
    const Date date = first->date;
    const auto last =
        std::find_if(first, runs.end(), [&date](const DayRun& run) { return !(run.date == date); });
    TradeRun day;
    if (last - first == 1) {  // the usual day, from one file: nothing to merge
      day = std::move(first->trades);
    } else {
      std::vector<TradeRun> ofTheDay;
      ofTheDay.reserve(static_cast<std::size_t>(last - first));
      for (auto run = first; run != last; ++run) ofTheDay.push_back(std::move(run->trades));
      day = TradeRun::mergeKeepingFirst(std::move(ofTheDay));
    }
    first = last;
    if (day.size() > maxTradesPerDay) {
      throw DayTooLarge("stock " + code + " has more than " + std::to_string(maxTradesPerDay) +
                        " trades on " + date.toString());
    }
    built.tradeCount += day.size();
    if (!date.isCalendarDate()) built.tradesOnNoCalendarDay += day.size();
    built.stock.addTrades(StoredDay(date, std::move(day)));
  }
  return built;
}

// More workers than cores pay only while some of them wait for the disk (a cold cache, a
// network file system); past a few a core they add nothing but memory and switches, and a
// thread count in the thousands would exhaust the memory for stacks alone.
constexpr unsigned kWorkersPerCore = 4;

// The cores this process may run on: fewer than the machine has under taskset or a container's
// CPU set, where one thread a core of the machine would only take turns.
unsigned usableCores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&allowed));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

// Batches of about a megabyte of text: the lock and wake-up of a batch are a few microseconds,
// a thousandth of parsing it, and a thread's batches in flight stay small next to the market.
// Opening, sizing and closing a file costs about what parsing a few kilobytes of it does, so a
// file counts that much besides its bytes, and a batch of tiny files holds some hundreds.
constexpr Batching kBatching{std::uint64_t{1} << 20, 4};
constexpr std::uint64_t kFileCost = 4096;
// Building a stock costs some allocations besides its trades.
constexpr std::uint64_t kStockCost = 1024;
// A sales index is a few lines: reading one costs some 10 us, starting a worker and its arena
// about as much as reading a hundred. The indexes of a market of a hundred codes are read on
// the calling thread (a one-shot about one stock spent more starting workers than reading).
constexpr std::size_t kIndexesPerWorker = 128;

}  // namespace

unsigned threadsAsked(const LoadSettings& settings) {
  const unsigned cores = usableCores();
  if (settings.threads == 0) return cores;
  return std::min(settings.threads, kWorkersPerCore * cores);
}

std::uint64_t workerAddressSpaceBytes(unsigned threads, unsigned others) {
  if (threads <= 1) return threadAddressSpaceBytes(others);
  const std::uint64_t held = 2 * kKeptBuffer + 2 * kBatching.budget;
  return threadAddressSpaceBytes(threads + others) + threads * held;
}

ThreadPlan planThreads(const LoadSettings& settings, std::optional<std::uint64_t> marketBytes,
                       unsigned others) {
  ThreadPlan plan;
  plan.asked = threadsAsked(settings);
  plan.threads = plan.asked;
  plan.limit = addressSpaceLimitBytes();
  if (!plan.limit) return plan;
  plan.programBytes = addressSpaceInUseBytes();
  const std::uint64_t left = *plan.limit > plan.programBytes ? *plan.limit - plan.programBytes : 0;
  const std::uint64_t market = marketBytes.value_or(left / 2);
  const std::uint64_t kept = market + left / 8;
  const std::uint64_t room = left > kept ? left - kept : 0;
  while (plan.threads > 1 && workerAddressSpaceBytes(plan.threads, others) > room) --plan.threads;
  return plan;
}

std::string pathIn(const std::string& folder, const std::string& name) {
  return folder == "." ? name : folder + "/" + name;
}

std::vector<std::string> readCodeIndex(const std::string& folder) {
  const IndexFile codeIndex = readIndex(pathIn(folder, "code_index.txt"), "");
  std::vector<std::string> codes;
  codes.reserve(codeIndex.names.size());
  for (std::size_t e = 0; e < codeIndex.names.size(); ++e) codes.emplace_back(codeIndex.names[e]);
  return codes;
}

MarketIndex readMarketIndex(const LoadSettings& settings, LoadReport& report) {
  MarketIndex index;
  const IndexFile codeIndex = readIndex(pathIn(settings.folder, "code_index.txt"), "");
  report.codeIndexRead = noteIndex(report, codeIndex, 0);
  std::vector<std::string>& codes = index.codes;
  codes.reserve(codeIndex.names.size());
  for (std::size_t e = 0; e < codeIndex.names.size(); ++e) {
    const std::string_view code = codeIndex.names[e];
    if (settings.onlyCodes &&
        !std::binary_search(settings.onlyCodes->begin(), settings.onlyCodes->end(), code)) {
      continue;
    }
    codes.emplace_back(code);
    index.entryNumbers.push_back(e + 1);
  }
  index.firstFileOf.assign(codes.size() + 1, 0);
  const unsigned threads = static_cast<unsigned>(std::min<std::size_t>(
      threadsAsked(settings), std::max<std::size_t>(1, codes.size() / kIndexesPerWorker)));
  const unsigned started = produceInParallelConsumeInOrder<IndexFile>(
      codes.size(), threads, kBatching,
      [&](std::size_t entry) {
        const std::string codeFolder = pathIn(settings.folder, codes[entry]);
        return readIndex(codeFolder + "/sales_index.txt", codeFolder + "/");
      },
      [](const IndexFile& index) { return index.bytes + kFileCost; },
      [&](std::size_t entry, IndexFile salesIndex) {
        if (noteIndex(report, salesIndex, index.entryNumbers[entry])) ++report.salesIndexesRead;
        index.firstFileOf[entry] = index.salesFiles.size();
        index.salesFiles.append(salesIndex.names);
      });
  report.workerThreads = std::max(report.workerThreads, started);
  index.firstFileOf[codes.size()] = index.salesFiles.size();
  return index;
}

std::uint64_t tradeLinesOf(const std::string& path) {
  OpenMarketFile open(path);
  std::uint64_t lines = 0;
  std::uint64_t lineNumber = 0;
  forEachLineOfFile(
      open.reader(), readBuffer(), kLongestLine,
      [&](std::string_view line) {
        if (++lineNumber > 2 && !line.empty()) ++lines;
      },
      [&] { ++lineNumber; });
  return lines;
}

std::uint64_t salesFileTradeLines(const LoadSettings& settings) {
  LoadReport ignored;
  const MarketIndex index = readMarketIndex(settings, ignored);
  std::uint64_t lines = 0;
  for (std::size_t i = 0; i < index.salesFiles.size(); ++i) {
    lines += tradeLinesOf(std::string(index.salesFiles[i]));
  }
  return lines;
}

void addToReport(LoadReport& report, const LoadReport& part) {
  report.salesFilesRead += part.salesFilesRead;
  report.skippedSalesFiles.insert(report.skippedSalesFiles.end(), part.skippedSalesFiles.begin(),
                                  part.skippedSalesFiles.end());
  report.readErrors.insert(report.readErrors.end(), part.readErrors.begin(), part.readErrors.end());
  report.dataLines += part.dataLines;
  report.emptyLines += part.emptyLines;
  report.uncleanLines += part.uncleanLines;
  for (const LoadReport::Place& place : part.firstUncleanLines) {
    if (report.firstUncleanLines.size() < LoadReport::kPlacesKept) {
      report.firstUncleanLines.push_back(place);
    }
  }
  report.workerThreads = std::max(report.workerThreads, part.workerThreads);
}

StockLoad loadStock(const LoadSettings& settings, const MarketIndex& index,
                    const std::vector<std::size_t>& entries) {
  StockLoad load;
  std::vector<std::size_t> files;  // in load order
  for (const std::size_t entry : entries) {
    for (std::size_t i = index.firstFileOf[entry]; i < index.firstFileOf[entry + 1]; ++i) {
      files.push_back(i);
    }
    load.entryReports.emplace_back();
  }
  std::vector<DayRun> runs;
  bool tradesPassed = false;
  std::size_t entryAt = 0;  // the entry, among `entries`, of the file consumed
  const unsigned started = produceInParallelConsumeInOrder<ParsedFile>(
      files.size(), threadsAsked(settings), kBatching,
      [&](std::size_t k) {
        thread_local std::string path;
        path = index.salesFiles[files[k]];
        return parseSalesFile(path, settings.inspectLines, settings.daysKept);
      },
      [](const ParsedFile& parsed) { return parsed.bytes + kFileCost; },
      [&](std::size_t k, ParsedFile parsed) {
        tradesPassed = tradesPassed || parsed.tradesPassed > 0;
        while (files[k] >= index.firstFileOf[entries[entryAt] + 1]) ++entryAt;
        noteSalesFile(load.entryReports[entryAt], index.salesFiles[files[k]],
                      index.entryNumbers[entries[entryAt]], parsed);
        load.files.push_back({files[k], parsed.fingerprint, countsOf(parsed)});
        std::move(parsed.days.begin(), parsed.days.end(), std::back_inserter(runs));
      });
  if (!load.entryReports.empty()) load.entryReports.front().workerThreads = started;
  if (entries.empty()) return load;
  BuiltStock built = buildStock(index.codes[entries.front()], std::move(runs),
                                settings.maxTradesPerDay, tradesPassed);
  load.tradeCount = built.tradeCount;
  load.tradesOnNoCalendarDay = built.tradesOnNoCalendarDay;
  if (built.hasTrades) load.stock = std::move(built.stock);
  return load;
}

void loadStocksInOrder(const LoadSettings& settings, const MarketIndex& index,
                       const std::vector<const std::vector<std::size_t>*>& stocks,
                       const std::function<std::uint64_t(std::size_t)>& bytesOf,
                       std::uint64_t aheadBytes,
                       const std::function<void(std::size_t, StockLoad)>& consume) {
  // Each worker holds at most two batches (the window), a batch about kBatching's budget and one
  // stock more; the largest stock bounds that stock.
  std::uint64_t largest = 1;
  for (std::size_t k = 0; k < stocks.size(); ++k) largest = std::max(largest, bytesOf(k));
  const std::uint64_t perWorker = 2 * (kBatching.budget + largest);
  const unsigned threads = static_cast<unsigned>(
      std::min<std::uint64_t>(threadsAsked(settings), aheadBytes / perWorker));
  if (threads <= 1) {
    for (std::size_t k = 0; k < stocks.size(); ++k) {
      consume(k, loadStock(settings, index, *stocks[k]));
    }
    return;
  }
  LoadSettings alone = settings;  // a worker reads its stock's files itself
  alone.threads = 1;
  produceInParallelConsumeInOrder<StockLoad>(
      stocks.size(), threads, kBatching,
      [&](std::size_t k) { return loadStock(alone, index, *stocks[k]); },
      [](const StockLoad& load) { return (load.stock ? load.stock->heapBytes() : 0) + kStockCost; },
      [&](std::size_t k, StockLoad load) { consume(k, std::move(load)); }, "read-ahead");
}

LoadedMarket loadMarket(const LoadSettings& settings) {
  LoadedMarket market;
  LoadReport& report = market.report;
  const unsigned threads = threadsAsked(settings);
  const auto noteWorkers = [&report](unsigned started) {
    report.workerThreads = std::max(report.workerThreads, started);
  };
  const MarketIndex index = readMarketIndex(settings, report);
  const std::vector<std::string>& codes = index.codes;
  const PathList& salesFiles = index.salesFiles;
  const std::vector<std::size_t>& firstFileOf = index.firstFileOf;

  // The day runs of each sales file, filed under its place in load order.
  std::vector<std::vector<DayRun>> daysOfFile(salesFiles.size());
  std::size_t entryAt = 0;                            // of the file consumed
  std::vector<bool> passedOfFile(salesFiles.size());  // held trades of days not kept
  noteWorkers(produceInParallelConsumeInOrder<ParsedFile>(
      salesFiles.size(), threads, kBatching,
      [&](std::size_t i) {
        thread_local std::string path;  // kept from file to file: no allocation a file
        path = salesFiles[i];
        return parseSalesFile(path, settings.inspectLines, settings.daysKept);
      },
      [](const ParsedFile& parsed) { return parsed.bytes + kFileCost; },
      [&](std::size_t i, ParsedFile parsed) {
        while (i >= firstFileOf[entryAt + 1]) ++entryAt;
        noteSalesFile(report, salesFiles[i], index.entryNumbers[entryAt], parsed);
        daysOfFile[i] = std::move(parsed.days);
        passedOfFile[i] = parsed.tradesPassed > 0;
        if (settings.onProgress) settings.onProgress(i + 1, salesFiles.size());
      }));

  // The code entries in code order, a code listed twice in the order of its entries: each
  // stretch of one code is one stock, built from its runs on its own, so the stocks are built in
  // parallel too, and join the market in code order.
  std::vector<std::size_t> byCode(codes.size());
  for (std::size_t e = 0; e < byCode.size(); ++e) byCode[e] = e;
  std::sort(byCode.begin(), byCode.end(), [&codes](std::size_t a, std::size_t b) {
    const int order = codes[a].compare(codes[b]);
    return order != 0 ? order < 0 : a < b;
  });
  std::vector<std::pair<std::size_t, std::size_t>> stretches;  // [first, last) of byCode
  for (std::size_t first = 0; first < byCode.size();) {
    std::size_t last = first + 1;
    while (last < byCode.size() && codes[byCode[last]] == codes[byCode[first]]) ++last;
    stretches.emplace_back(first, last);
    first = last;
  }
  noteWorkers(produceInParallelConsumeInOrder<BuiltStock>(
      stretches.size(), threads, kBatching,
      [&](std::size_t s) {
        std::vector<DayRun> runs;
        std::size_t count = 0;
        bool tradesPassed = false;
        for (std::size_t k = stretches[s].first; k < stretches[s].second; ++k) {
          const std::size_t entry = byCode[k];
          for (std::size_t i = firstFileOf[entry]; i < firstFileOf[entry + 1]; ++i) {
            count += daysOfFile[i].size();
            tradesPassed = tradesPassed || passedOfFile[i];
          }
        }
        runs.reserve(count);
        for (std::size_t k = stretches[s].first; k < stretches[s].second; ++k) {
          const std::size_t entry = byCode[k];
          for (std::size_t i = firstFileOf[entry]; i < firstFileOf[entry + 1]; ++i) {
            std::move(daysOfFile[i].begin(), daysOfFile[i].end(), std::back_inserter(runs));
          }
        }
        return buildStock(codes[byCode[stretches[s].first]], std::move(runs),
                          settings.maxTradesPerDay, tradesPassed);
      },
      [](const BuiltStock& built) { return built.tradeCount * sizeof(StoredTrade) + kStockCost; },
      [&](std::size_t s, BuiltStock built) {
        if (!built.hasTrades) return;
        report.tradesKept += built.tradeCount;
        report.tradesOnNoCalendarDay += built.tradesOnNoCalendarDay;
        market.stocks.emplace_hint(market.stocks.end(), codes[byCode[stretches[s].first]],
                                   std::move(built.stock));
      }));
  return market;
}
