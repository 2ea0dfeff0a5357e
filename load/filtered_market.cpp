#include "load/filtered_market.h"

#include <algorithm>
#include <utility>

#include "os/data_file.h"

std::vector<std::string> codesListedIn(std::string_view text) {
  std::vector<std::string> codes;
  forEachLine(text, [&codes](std::string_view line) {
    if (!line.empty()) codes.emplace_back(line);
  });
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

FilteredMarket::FilteredMarket(const Market& market, TradeFilter filter,
                               std::optional<std::vector<std::string>> codes)
    : market(market), filter(filter), codes(std::move(codes)) {}

const Stock* FilteredMarket::find(const std::string& code) const {
  const Stock* stock = market.find(code);
  if (stock == nullptr || filter.keepsAll()) return stock;
  held = stock->keeping(filter);
  return &*held;
}

void FilteredMarket::forEachStock(
    const std::function<void(const std::string&, const Stock&)>& visit) const {
  const auto visitKept = [&](const std::string& code, const Stock& stock) {
    if (filter.keepsAll()) return visit(code, stock);
    visit(code, stock.keeping(filter));
  };
  if (!codes) return market.forEachStock(visitKept);
  for (const std::string& code : *codes) {
    const Stock* stock = market.find(code);
    if (stock == nullptr) {
      notFound.insert(code);
      continue;
    }
    found.insert(code);
    visitKept(code, *stock);
  }
}

std::vector<std::string> FilteredMarket::absentCodes() const {
  std::vector<std::string> absent;
  if (!codes) return absent;
  for (const std::string& code : *codes) {
    if (notFound.count(code) != 0) {
      absent.push_back(code);
      continue;
    }
    if (found.count(code) != 0) continue;
    const std::vector<std::string> named = market.codesStartingWith(code);
    if (std::find(named.begin(), named.end(), code) == named.end()) absent.push_back(code);
  }
  return absent;
}
