#pragma once

// The whole market's rows over a span reduced two ways, as values: one row per stock (its span's
// open, extremes and close, its totals, the close before the span and the change over it) and one
// row per trading day (how many stocks traded, rose, fell or held, and their totals). Both are
// reductions of the stock-day rows of answer/market_rows.h and add those rows' sums, never the
// trades again: a stock's in date order, a day's in code order, so that a market split by stocks
// over machines adds up to the same bits. Cost: that of findMarketRows, then O(rows log days).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "answer/market_rows.h"
#include "market/market.h"
#include "model/date.h"
#include "model/date_span.h"

struct StockTotals {
  std::string code;
  Date from;                   // its first trading day in the span
  Date to;                     // its last
  std::optional<double> open;  // of its first trading day
  std::optional<double> high;
  std::optional<double> low;
  std::optional<double> close;  // of its last trading day
  double volume = 0.0;
  double value = 0.0;
  std::optional<double> vwap;  // value / volume; absent when volume is 0
  std::int64_t tradeCount = 0;
  std::int64_t dayCount = 0;
  std::optional<double> previousClose;  // of its last trading day before the span
  std::optional<double> change;         // close / previousClose - 1; absent as a day's is
  std::optional<Date> highDate;         // the first day at the high
  std::optional<Date> lowDate;          // the first day at the low
};

struct DayTotals {
  Date date;
  std::int64_t stockCount = 0;  // stocks that traded
  // Close against the previous close; a stock without one is counted in none of the three.
  std::int64_t advancers = 0;
  std::int64_t decliners = 0;
  std::int64_t unchanged = 0;
  double volume = 0.0;
  double value = 0.0;
  std::int64_t tradeCount = 0;
};

// One row per stock with trades in `span`, in code order.
std::vector<StockTotals> findStockTotals(const Market& market, const DateSpan& span);

// One row per date within `span` on which any stock traded, the earliest first.
std::vector<DayTotals> findDayTotals(const Market& market, const DateSpan& span);

// The reductions of the two above, of the stock-day rows `rows` in findMarketRows's order (code,
// then date): what the rows of the shards of a market, put back into that order, add up to. A
// stock's totals need its own rows alone, so a shard reduces them for its stocks itself.
std::vector<StockTotals> stockTotalsOf(const std::vector<MarketRow>& rows);
std::vector<DayTotals> dayTotalsOf(const std::vector<MarketRow>& rows);
