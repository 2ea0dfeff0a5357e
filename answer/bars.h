#pragma once

// A stock's intraday bars, as a value: for every interval of a width (1 second to a day) that
// holds a trade, its open, high, low, close, volume, value, average and count, summed up exactly
// as a day's summary is (answer/day_summary.h: clock order, ties in stored order, sums added in
// clock order), so the bar of a whole day is its summary bit for bit. Intervals are aligned to
// midnight on the clock: a trade falls into the interval of its seconds since midnight (a stored
// time no clock shows is clamped into the day, as a chart clamps it); intervals without trades
// are left out, and the last one of a day ends at midnight however wide. A value that owns its
// rows. Finding the bars is one pass over the span's trades, O(log d + n); those of the whole
// market, one such pass per stock.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answer/day_summary.h"
#include "market/market.h"
#include "model/date_span.h"
#include "model/time_of_day.h"

struct Bar {
  Time start;          // the interval's first second
  Time end;            // its last second (11:59:59 PM for the last interval of a day)
  DaySummary summary;  // of the interval's trades; its date is the bar's
};

struct StockBars {
  std::string code;
  std::int32_t width = 60;  // seconds
  std::vector<Bar> bars;    // by date, then start
};

// The seconds in a day: the widest bar.
constexpr std::int32_t kSecondsPerDay = 86400;

// The width that `text` names: a whole number and a unit, "s", "m", "h" or "d" ("30s", "5m",
// "1h", "1d"), from 1 second to 1 day; nothing for any other text.
std::optional<std::int32_t> barWidthFromText(std::string_view text);

// The bars of `trades`, the stored day of `date`, `width` seconds wide, by start.
// REQUIRES: 1 <= width <= kSecondsPerDay.
std::vector<Bar> barsOfDay(const Date& date, const StoredDay& trades, std::int32_t width);

// The bars of `code` on every trading day within `span`; nothing when the market has no stock of
// that code. REQUIRES: 1 <= width <= kSecondsPerDay.
std::optional<StockBars> findBars(const Market& market, const std::string& code,
                                  const DateSpan& span, std::int32_t width);

// The bars of `stock`, of that code, on every trading day within `span`.
// REQUIRES: 1 <= width <= kSecondsPerDay.
StockBars barsOfStock(const std::string& code, const Stock& stock, const DateSpan& span,
                      std::int32_t width);

// One bar of the whole market's: the stock's code beside it.
struct MarketBar {
  std::string code;
  Bar bar;
};

// The bars of every stock within `span`, in code order and then as each stock's own bars come
// (findBars), the stocks visited one at a time (Market::forEachStock) as the market's rows are.
// REQUIRES: 1 <= width <= kSecondsPerDay.
std::vector<MarketBar> findMarketBars(const Market& market, const DateSpan& span,
                                      std::int32_t width);
