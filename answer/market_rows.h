#pragma once

// The whole market over a span of days, as a value: one row per stock and trading day within the
// span, in code order and then by date, each the day's summary (answer/day_summary.h) beside the
// close of the stock's trading day before it, which may lie before the span, the change
// close / previous close - 1 and the gap open / previous close - 1. A value that owns its rows; the
// stocks are visited one at a time (Market::forEachStock), so a lazy market holds no more of them
// than one question about each. Cost: O(s log d) for s stocks plus the trades in the span.

#include <optional>
#include <string>
#include <vector>

#include "answer/day_summary.h"
#include "market/market.h"
#include "model/date_span.h"

struct MarketRow {
  std::string code;
  DaySummary day;
  std::optional<double> previousClose;  // absent for a stock's first trading day
  std::optional<double> change;         // absent without a previous close, or when it is 0
  std::optional<double> gap;            // likewise
};

// Every stock's rows within `span`.
std::vector<MarketRow> findMarketRows(const Market& market, const DateSpan& span);
