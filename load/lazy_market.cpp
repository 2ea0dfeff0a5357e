#include "load/lazy_market.h"

#include <utility>

#include "os/memory.h"

namespace {

// What the allocator and the reading of a stock take besides the stocks held, as a share of the
// limit: measured on 1,000 stocks read under limits from 32 to 128 MB, the heaps held up to a
// seventh more than the stocks counted, for the holes that stocks dropped and short-lived
// parsing buffers leave.
constexpr std::uint64_t kOverheadShare = 6;

// The heap bytes of the index the market keeps: the paths of the sales files and what is kept of
// each to see it change, and per code its entry in the map of codes, its entries and its place
// for the report of each entry.
std::uint64_t indexBytes(const MarketIndex& index, std::size_t codes) {
  constexpr std::uint64_t kCodeBytes = 160;
  constexpr std::uint64_t kFileBytes = 2 * sizeof(std::uint64_t);
  return index.salesFiles.text.capacity() + index.salesFiles.ends.capacity() * sizeof(std::size_t) +
         index.salesFiles.size() * kFileBytes + index.codes.capacity() * sizeof(std::string) +
         codes * kCodeBytes;
}

}  // namespace

LazyMarket::LazyMarket(LazySettings settings) : settings(std::move(settings)) {
  index = readMarketIndex(this->settings.load, fromIndexes);
  entryReports.resize(index.codes.size());
  const std::vector<FileStamp> stamps = stampSalesFiles(this->settings.load, index);
  openedAs.reserve(stamps.size());
  for (const FileStamp& stamp : stamps) openedAs.push_back(stamp.fingerprint);
  firstCounts.assign(stamps.size(), 0);
  toldChanged.assign(stamps.size(), false);
  for (std::size_t entry = 0; entry < index.codes.size(); ++entry) {
    codes[index.codes[entry]].entries.push_back(entry);
  }
  const std::uint64_t limit = this->settings.memoryLimit;
  const std::uint64_t kept = indexBytes(index, codes.size()) + limit / kOverheadShare;
  stockBudget = limit > kept ? limit - kept : 0;
}

void LazyMarket::noteChanges(const Code& entry, const StockLoad& load) const {
  for (const StockLoad::SeenFile& seen : load.files) {
    const bool changed = seen.fingerprint != openedAs[seen.file] ||
                         (entry.read && seen.counts != firstCounts[seen.file]);
    if (!entry.read) firstCounts[seen.file] = seen.counts;
    if (!changed || toldChanged[seen.file]) continue;
    toldChanged[seen.file] = true;
    if (settings.onFileChanged) settings.onFileChanged(std::string(index.salesFiles[seen.file]));
  }
}

std::optional<Stock> LazyMarket::read(Code& entry) const {
  StockLoad load = loadStock(settings.load, index, entry.entries);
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
    entry.trades = load.trades;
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
  // Dropped stocks leave holes among the others in the allocator's heaps; handing their pages
  // back now and then keeps what the process holds near what the stocks hold. Every drop would
  // cost a walk of the heaps each.
  if (droppedSinceTrim > settings.memoryLimit / 4) {
    returnFreedMemory();
    droppedSinceTrim = 0;
  }
}

void LazyMarket::forEachStock(
    const std::function<void(const std::string&, const Stock&)>& visit) const {
  std::size_t done = 0;
  for (auto& [code, entry] : codes) {
    if (const auto kept = heldByCode.find(code); kept != heldByCode.end()) {
      visit(code, kept->second->stock);
    } else if (!entry.read || entry.hasTrades) {
      const std::optional<Stock> stock = read(entry);
      if (stock) visit(code, *stock);
    }
    noteProgress(++done);
  }
}

void LazyMarket::noteProgress(std::size_t done) const {
  if (settings.onProgress) settings.onProgress(done, codes.size());
}

std::vector<std::string> LazyMarket::codesStartingWith(const std::string& prefix) const {
  return codesOf(codes, prefix, [](const Code& entry) { return entry.read && !entry.hasTrades; });
}

const LoadReport& LazyMarket::loadReport() const {
  if (complete) return *complete;
  std::size_t done = 0;
  for (auto& [code, entry] : codes) {
    if (!entry.read) read(entry);
    noteProgress(++done);
  }
  LoadReport report = fromIndexes;
  for (const std::unique_ptr<LoadReport>& part : entryReports) {
    if (part) addToReport(report, *part);
  }
  for (const auto& [code, entry] : codes) report.tradesKept += entry.trades;
  complete = std::move(report);
  return *complete;
}

std::uint64_t defaultMemoryLimit() {
  const std::optional<std::uint64_t> limit = memoryLimitBytes();
  return limit ? *limit / 2 : std::uint64_t{1} << 30;
}
