#include "load/lazy_market.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "load/codes_of.h"
#include "os/data_file.h"
#include "os/memory.h"
#include "store/stored_day.h"

namespace {

// The lines that can be trades in the sales files of `entries` of the code index: each file read
// once more, a piece at a time.
std::uint64_t tradeLinesOfEntries(const MarketIndex& index,
                                  const std::vector<std::size_t>& entries) {
  std::uint64_t lines = 0;
  for (const std::size_t entry : entries) {
    for (std::size_t i = index.firstFileOf[entry]; i < index.firstFileOf[entry + 1]; ++i) {
      lines += tradeLinesOf(std::string(index.salesFiles[i]));
    }
  }
  return lines;
}

// What the allocator and the reading of a stock take besides the stocks held, as a share of the
// limit: measured on 1,000 stocks read under limits from 32 to 128 MB, the heaps held up to a
// seventh more than the stocks counted, for the holes that stocks dropped and short-lived
// parsing buffers leave.
constexpr std::uint64_t kOverheadShare = 6;

// What a stock read takes per line of its sales files that can be a trade, for the room of
// reading ahead: the trade is held in the worker's scratch, in its day's run and, for a day from
// several files, in the merged day. What else a file holds takes nothing: it passes through the
// worker's read buffer a piece at a time.
constexpr std::uint64_t kStockBytesPerTradeLine = 3 * sizeof(StoredTrade);

// The same per byte of the sales files, for a stock whose lines are not counted: its lines
// reckoned at some 30 bytes each, the length of a usual trade line.
constexpr std::uint64_t kStockBytesPerFileByte = (kStockBytesPerTradeLine + 29) / 30;

// The heap bytes of the index the market keeps: the paths of the sales files and what is kept of
// each to see it change, and per code its entry in the map of codes, its entries and its place
// for the report of each entry.
std::uint64_t indexBytes(const MarketIndex& index, std::size_t codes) {
  constexpr std::uint64_t kCodeBytes = 160;
  constexpr std::uint64_t kFileBytes = sizeof(FileStamp) + sizeof(std::uint64_t);
  return index.salesFiles.text.capacity() + index.salesFiles.ends.capacity() * sizeof(std::size_t) +
         index.salesFiles.size() * kFileBytes + index.codes.capacity() * sizeof(std::string) +
         codes * kCodeBytes;
}

}  // namespace

LazyMarket::LazyMarket(LazySettings settings) : settings(std::move(settings)) {
  index = readMarketIndex(this->settings.load, fromIndexes);
  stamps = std::make_unique<SalesFileStamps>(index, this->settings.stampAtOpening);
  entryReports.resize(index.codes.size());
  firstCounts.assign(index.salesFiles.size(), 0);
  toldChanged.assign(index.salesFiles.size(), false);
  for (std::size_t entry = 0; entry < index.codes.size(); ++entry) {
    codes[index.codes[entry]].entries.push_back(entry);
  }
  const std::uint64_t limit = this->settings.memoryLimit;
  const std::uint64_t kept = indexBytes(index, codes.size()) + limit / kOverheadShare;
  stockBudget = limit > kept ? limit - kept : 0;
}

std::uint64_t LazyMarket::stampFiles(const Code& code) const {
  std::uint64_t bytes = 0;
  for (const std::size_t entry : code.entries) {
    stamps->stampEntry(entry);
    for (std::size_t i = index.firstFileOf[entry]; i < index.firstFileOf[entry + 1]; ++i) {
      bytes += stamps->stamp(i).size;
    }
  }
  return bytes;
}

void LazyMarket::noteChanges(const Code& entry, const StockLoad& load) const {
  for (const StockLoad::SeenFile& seen : load.files) {
    const bool changed = seen.fingerprint != stamps->stamp(seen.file).fingerprint ||
                         (entry.read && seen.counts != firstCounts[seen.file]);
    if (!entry.read) firstCounts[seen.file] = seen.counts;
    if (!changed || toldChanged[seen.file]) continue;
    toldChanged[seen.file] = true;
    if (!settings.onFileChanged) continue;
    // The entry whose files begin at or before this one, the last such: the one that lists it.
    const auto after =
        std::upper_bound(index.firstFileOf.begin(), index.firstFileOf.end(), seen.file);
    settings.onFileChanged(
        std::string(index.salesFiles[seen.file]),
        index.entryNumbers[static_cast<std::size_t>(after - index.firstFileOf.begin() - 1)]);
  }
}

std::uint64_t LazyMarket::readingBytes(const Code& code, bool& counted) const {
  const std::uint64_t fileBytes = stampFiles(code);
  counted = code.read;
  if (!code.read) return fileBytes * kStockBytesPerFileByte;
  std::uint64_t lines = 0;
  for (const std::size_t entry : code.entries) {
    lines += entryReports[entry]->dataLines - entryReports[entry]->emptyLines;
  }
  return lines * kStockBytesPerTradeLine;
}

std::uint64_t LazyMarket::countedReadingBytes(const Code& code) const {
  return tradeLinesOfEntries(index, code.entries) * kStockBytesPerTradeLine;
}

void LazyMarket::countTheLargest(const std::vector<Code*>& todo,
                                 std::vector<std::uint64_t>& reckoned,
                                 const std::vector<bool>& counted, std::uint64_t room) const {
  // Only the largest stock bounds the read-ahead, and two workers reading ahead take two stocks'
  // room each: below a quarter of the room nothing is held back.
  if (reckoned.empty() || *std::max_element(reckoned.begin(), reckoned.end()) <= room / 4) return;
  std::vector<std::size_t> bySize(todo.size());
  for (std::size_t k = 0; k < bySize.size(); ++k) bySize[k] = k;
  std::sort(bySize.begin(), bySize.end(),
            [&reckoned](std::size_t a, std::size_t b) { return reckoned[a] > reckoned[b]; });
  // Counting reads a stock's files once more. A stock whose lines bear its bytes out (half of
  // what they reckon or more) shows the bytes to tell truly; past it the count would change
  // little, and a market of usual files is so counted one stock at most.
  for (const std::size_t k : bySize) {
    if (counted[k] || reckoned[k] <= room / 4) return;
    const std::uint64_t byBytes = reckoned[k];
    reckoned[k] = countedReadingBytes(*todo[k]);
    if (reckoned[k] >= byBytes / 2) return;
  }
}

std::optional<Stock> LazyMarket::read(Code& entry) const {
  stampFiles(entry);
  return take(entry, loadStock(settings.load, index, entry.entries));
}

void LazyMarket::readInOrder(
    const std::vector<Code*>& todo,
    const std::function<void(std::size_t, std::optional<Stock>)>& use) const {
  const std::uint64_t room = stockBudget > held ? stockBudget - held : 0;
  std::vector<const std::vector<std::size_t>*> stocks;
  std::vector<std::uint64_t> reckoned(todo.size());  // what reading each stock takes
  std::vector<bool> counted(todo.size());            // its lines counted for it
  stocks.reserve(todo.size());
  for (std::size_t k = 0; k < todo.size(); ++k) {
    stocks.push_back(&todo[k]->entries);
    bool linesCounted = false;
    reckoned[k] = readingBytes(*todo[k], linesCounted);
    counted[k] = linesCounted;
  }
  countTheLargest(todo, reckoned, counted, room);
  loadStocksInOrder(
      settings.load, index, stocks, [&reckoned](std::size_t k) { return reckoned[k]; }, room,
      [&](std::size_t k, StockLoad load) { use(k, take(*todo[k], std::move(load))); });
}

std::optional<Stock> LazyMarket::take(Code& entry, StockLoad load) const {
  noteChanges(entry, load);
  for (std::size_t k = 0; k < entry.entries.size() && settings.onReadError; ++k) {
    for (const LoadReport::FileProblem& file : load.entryReports[k].readErrors) {
      settings.onReadError(file);
    }
  }
  if (!entry.read) {
    for (std::size_t k = 0; k < entry.entries.size(); ++k) {
      entryReports[entry.entries[k]] =
          std::make_unique<LoadReport>(std::move(load.entryReports[k]));
    }
    entry.read = true;
    entry.hasTrades = load.stock.has_value();
    entry.tradeCount = load.tradeCount;
    entry.tradesOnNoCalendarDay = load.tradesOnNoCalendarDay;
  }
  return std::move(load.stock);
}

const Stock* LazyMarket::find(const std::string& code) const {
  const auto entry = codes.find(code);
  if (entry == codes.end()) return nullptr;
  if (const auto kept = heldByCode.find(code); kept != heldByCode.end()) {
    recent.splice(recent.begin(), recent, kept->second);
    return &kept->second->stock;
  }
  std::optional<Stock> stock = read(entry->second);
  if (!stock) return nullptr;
  const std::uint64_t bytes = stock->heapBytes();
  if (bytes > stockBudget && settings.onStockOverLimit && !entry->second.toldOverLimit) {
    entry->second.toldOverLimit = true;
    settings.onStockOverLimit(code, bytes, stockBudget);
  }
  recent.push_front({code, std::move(*stock), bytes});
  heldByCode[code] = recent.begin();
  held += bytes;
  dropToLimit();
  return &recent.front().stock;
}

void LazyMarket::dropToLimit() const {
  while (held > stockBudget && recent.size() > 1) {
    held -= recent.back().bytes;
    droppedSinceTrim += recent.back().bytes;
    heldByCode.erase(recent.back().code);
    recent.pop_back();
  }
  trimNowAndThen();
}

void LazyMarket::trimNowAndThen() const {
  // Dropped stocks leave holes among the others in the allocator's heaps; handing their pages
  // back now and then keeps what the process holds near what the stocks hold. Every drop would
  // cost a walk of the heaps each, and the pages handed back are faulted in again by the next
  // stock: after every stock of a walk of the market, that doubled its time.
  if (droppedSinceTrim > settings.memoryLimit / 4) {
    returnFreedMemory();
    droppedSinceTrim = 0;
  }
}

void LazyMarket::forEachStock(
    const std::function<void(const std::string&, const Stock&)>& visit) const {
  std::vector<Code*> todo;  // in code order, as `names`
  std::vector<const std::string*> names;
  for (auto& [code, entry] : codes) {
    if (heldByCode.count(code) != 0 || (entry.read && !entry.hasTrades)) continue;
    todo.push_back(&entry);
    names.push_back(&code);
  }
  // The stocks held are visited in their places among those read; every code passed is progress.
  auto next = codes.begin();
  std::size_t done = 0;
  const auto passBefore = [&](const std::string* until) {
    for (; next != codes.end() && (until == nullptr || next->first < *until); ++next) {
      if (const auto kept = heldByCode.find(next->first); kept != heldByCode.end()) {
        visit(next->first, kept->second->stock);
      }
      noteProgress(++done);
    }
  };
  readInOrder(todo, [&](std::size_t k, std::optional<Stock> stock) {
    passBefore(names[k]);
    if (stock) {
      visit(*names[k], *stock);
      droppedSinceTrim += stock->heapBytes();
      stock.reset();
      trimNowAndThen();
    }
    ++next;  // past this code, which is not held
    noteProgress(++done);
  });
  passBefore(nullptr);
}

void LazyMarket::noteProgress(std::size_t done) const {
  if (settings.onProgress) settings.onProgress(done, codes.size());
}

std::vector<std::string> LazyMarket::codesStartingWith(const std::string& prefix) const {
  return codesOf(codes, prefix, [](const Code& entry) { return entry.read && !entry.hasTrades; });
}

const LoadReport& LazyMarket::loadReport() const {
  if (complete) return *complete;
  std::vector<Code*> todo;
  std::vector<std::size_t> doneAt;  // the codes gone through once todo[k] is read
  std::size_t position = 0;
  for (auto& [code, entry] : codes) {
    ++position;
    if (entry.read) continue;
    todo.push_back(&entry);
    doneAt.push_back(position);
  }
  std::size_t done = 0;
  const auto passUpTo = [&](std::size_t until) {
    while (done < until) noteProgress(++done);
  };
  readInOrder(todo, [&](std::size_t k, std::optional<Stock>) { passUpTo(doneAt[k]); });
  passUpTo(codes.size());
  LoadReport report = fromIndexes;
  for (const std::unique_ptr<LoadReport>& part : entryReports) {
    if (part) addToReport(report, *part);
  }
  for (const auto& [code, entry] : codes) {
    report.tradesKept += entry.tradeCount;
    report.tradesOnNoCalendarDay += entry.tradesOnNoCalendarDay;
  }
  complete = std::move(report);
  return *complete;
}

std::uint64_t defaultMemoryLimit(const LoadSettings& settings) {
  std::optional<std::uint64_t> limit = memoryLimitBytes();
  if (const std::optional<std::uint64_t> addressSpace = addressSpaceLimitBytes()) {
    const std::uint64_t program = addressSpaceInUseBytes();
    const std::uint64_t left = *addressSpace > program ? *addressSpace - program : 0;
    const std::uint64_t threads =
        std::min(workerAddressSpaceBytes(threadsAsked(settings), kLazyMarketOwnThreads), left / 2);
    limit = std::min(limit.value_or(left), left - threads);
  }
  return limit ? std::max<std::uint64_t>(*limit / 2, 1) : std::uint64_t{1} << 30;
}

std::uint64_t largestStockTradeLines(const LoadSettings& settings) {
  LoadReport ignored;
  const MarketIndex index = readMarketIndex(settings, ignored);
  struct Files {
    std::vector<std::size_t> entries;
    std::uint64_t bytes = 0;
  };
  std::map<std::string_view, Files> filesOfCode;
  for (std::size_t entry = 0; entry < index.codes.size(); ++entry) {
    Files& files = filesOfCode[index.codes[entry]];
    files.entries.push_back(entry);
    for (std::size_t i = index.firstFileOf[entry]; i < index.firstFileOf[entry + 1]; ++i) {
      files.bytes += stampFile(std::string(index.salesFiles[i])).size;
    }
  }
  std::vector<const Files*> bySize;
  bySize.reserve(filesOfCode.size());
  for (const auto& [code, files] : filesOfCode) bySize.push_back(&files);
  std::sort(bySize.begin(), bySize.end(),
            [](const Files* a, const Files* b) { return a->bytes > b->bytes; });
  // Counting reads a stock's files: the stocks are counted from the largest by bytes on, until
  // one's lines bear out its bytes (half as many as lines of some 30 bytes would be, or more),
  // or no stock left could hold more lines than found at 30 bytes a line.
  std::uint64_t largest = 0;
  for (const Files* files : bySize) {
    const std::uint64_t usualLines = files->bytes / 30;
    if (usualLines <= largest) break;
    const std::uint64_t lines = tradeLinesOfEntries(index, files->entries);
    largest = std::max(largest, lines);
    if (lines >= usualLines / 2) break;
  }
  return largest;
}
