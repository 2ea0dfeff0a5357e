#pragma once

// A market seen through what a run asks to read: the trades a TradeFilter keeps, and for the
// walks through every stock only the codes of a list (a watchlist, read as the code index is
// read). Asking for a stock by its code finds it whether listed or not. A stock handed out holds
// the kept trades alone, so every answer reads the filtered market as it reads any other, and
// without a filter the stocks are those of the market behind it, untouched. It keeps a reference
// to that market, which must outlive it; not copyable. Costs: find that of the market behind it,
// plus O(d + n) for a stock of n trades on d days while filtering; forEachStock the same per
// stock visited, a find per listed code; everything else that of the market behind it.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "market/market.h"
#include "model/trade_filter.h"

// The codes a list names, one a line as in code_index.txt (a CR before the LF is not part of the
// line, an empty line names none, nothing else is trimmed), sorted as plain bytes and distinct.
// O(n log n) for n lines.
std::vector<std::string> codesListedIn(std::string_view text);

class FilteredMarket final : public Market {
 public:
  // `codes`, sorted and distinct, are those the walks go through; nothing for every stock.
  FilteredMarket(const Market& market, TradeFilter filter,
                 std::optional<std::vector<std::string>> codes);
  FilteredMarket(const FilteredMarket&) = delete;
  FilteredMarket& operator=(const FilteredMarket&) = delete;

  // The stock of `code`, listed or not, with the trades the filter keeps; valid until the market
  // is next asked for a stock.
  const Stock* find(const std::string& code) const override;

  // The listed stocks the market has (or all), in code order, with the trades the filter keeps.
  // A listed code the market lacks is noted for absentCodes.
  void forEachStock(
      const std::function<void(const std::string&, const Stock&)>& visit) const override;

  const LoadReport& indexReport() const override { return market.indexReport(); }
  std::vector<std::string> codesStartingWith(const std::string& prefix) const override {
    return market.codesStartingWith(prefix);
  }
  const LoadReport& loadReport() const override { return market.loadReport(); }

  // The listed codes the market has no stock of, in code order: those a walk did not find, and
  // those the market does not name. Exact once a walk or a load report went through the listed
  // stocks.
  std::vector<std::string> absentCodes() const;

 private:
  const Market& market;
  TradeFilter filter;
  std::optional<std::vector<std::string>> codes;
  mutable std::optional<Stock> held;       // the stock find handed out last, filtered
  mutable std::set<std::string> notFound;  // by a walk
  mutable std::set<std::string> found;     // by a walk
};
