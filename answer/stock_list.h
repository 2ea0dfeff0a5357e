#pragma once

// What the market holds: one row per stock in code order, with its trading days and trades, or
// the trading days of one stock. Values that own their rows. Listing the market is O(D) for D
// trading days of all stocks; one stock's days O(d).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "market/market.h"
#include "model/date.h"

struct ListedStock {
  std::string code;
  std::int64_t dayCount = 0;  // dates with at least one trade
  Date firstDate;             // the earliest and the latest of them
  Date lastDate;
  std::int64_t tradeCount = 0;  // kept, repeats dropped
};

struct TradingDay {
  Date date;
  std::int64_t tradeCount = 0;
};

struct TradingDays {
  std::string code;
  std::vector<TradingDay> days;  // earliest first
};

// Every stock of the market, in code order.
std::vector<ListedStock> listStocks(const Market& market);

// The trading days of `code`; nothing when the market has no stock of that code.
std::optional<TradingDays> listTradingDays(const Market& market, const std::string& code);
