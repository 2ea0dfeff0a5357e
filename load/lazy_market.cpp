#include "load/lazy_market.h"

#include <unistd.h>

#include <utility>

LazyMarket::LazyMarket(LazySettings settings) : settings(std::move(settings)) {
  index = readMarketIndex(this->settings.load, fromIndexes);
  entryReports.resize(index.codes.size());
  for (std::size_t entry = 0; entry < index.codes.size(); ++entry) {
    codes[index.codes[entry]].entries.push_back(entry);
  }
}

std::optional<Stock> LazyMarket::read(Code& entry) const {
  StockLoad load = loadStock(settings.load, index, entry.entries);
  if (!entry.read) {
    for (std::size_t k = 0; k < entry.entries.size(); ++k) {
      if (settings.onReadError) {
        for (const LoadReport::Skipped& file : load.entryReports[k].readErrors) {
          settings.onReadError(file);
        }
      }
      entryReports[entry.entries[k]] = std::move(load.entryReports[k]);
    }
    entry.read = true;
    entry.hasTrades = load.stock.has_value();
    entry.trades = load.trades;
  }
  return std::move(load.stock);
}

const Stock* LazyMarket::find(const std::string& code) const {
  const auto entry = codes.find(code);
  if (entry == codes.end() || (entry->second.read && !entry->second.hasTrades)) return nullptr;
  if (const auto kept = heldByCode.find(code); kept != heldByCode.end()) {
    recent.splice(recent.begin(), recent, kept->second);
    return &kept->second->stock;
  }
  std::optional<Stock> stock = read(entry->second);
  if (!stock) return nullptr;
  const std::uint64_t bytes = stock->heapBytes();
  if (bytes > settings.memoryLimit && settings.onStockOverLimit) {
    settings.onStockOverLimit(code, bytes);
  }
  recent.push_front({code, std::move(*stock), bytes});
  heldByCode[code] = recent.begin();
  held += bytes;
  dropToLimit();
  return &recent.front().stock;
}

void LazyMarket::dropToLimit() const {
  while (held > settings.memoryLimit && recent.size() > 1) {
    held -= recent.back().bytes;
    heldByCode.erase(recent.back().code);
    recent.pop_back();
  }
}

void LazyMarket::forEachStock(
    const std::function<void(const std::string&, const Stock&)>& visit) const {
  for (auto& [code, entry] : codes) {
    if (const auto kept = heldByCode.find(code); kept != heldByCode.end()) {
      visit(code, kept->second->stock);
      continue;
    }
    if (entry.read && !entry.hasTrades) continue;
    const std::optional<Stock> stock = read(entry);
    if (stock) visit(code, *stock);
  }
}

const LoadReport& LazyMarket::loadReport() const {
  if (complete) return *complete;
  for (auto& [code, entry] : codes) {
    if (!entry.read) read(entry);
  }
  LoadReport report = fromIndexes;
  for (const std::optional<LoadReport>& part : entryReports) {
    if (part) addToReport(report, *part);
  }
  for (const auto& [code, entry] : codes) report.tradesKept += entry.trades;
  complete = std::move(report);
  return *complete;
}

std::uint64_t defaultMemoryLimit() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return std::uint64_t{1} << 30;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 2;
}
