#pragma once

// The market of a full load: every stock read at start and held in memory until the end, so a
// question never waits for a file. It owns what loadMarket returned; not copyable, movable.
// find is O(log s) for s stocks and forEachStock O(s); the pointers it hands out stay valid for
// the market's whole life.

#include <string>
#include <utility>

#include "load/codes_of.h"
#include "load/market_loader.h"
#include "market/market.h"

class FullMarket final : public Market {
 public:
  explicit FullMarket(LoadedMarket loaded) : loaded(std::move(loaded)) {}

  const Stock* find(const std::string& code) const override {
    const auto entry = loaded.stocks.find(code);
    return entry == loaded.stocks.end() ? nullptr : &entry->second;
  }

  void forEachStock(
      const std::function<void(const std::string&, const Stock&)>& visit) const override {
    for (const auto& [code, stock] : loaded.stocks) visit(code, stock);
  }

  // The whole load's report, which holds what the indexes gave as well.
  const LoadReport& indexReport() const override { return loaded.report; }

  std::vector<std::string> codesStartingWith(const std::string& prefix) const override {
    return codesOf(loaded.stocks, prefix);
  }

  const LoadReport& loadReport() const override { return loaded.report; }

 private:
  LoadedMarket loaded;
};
