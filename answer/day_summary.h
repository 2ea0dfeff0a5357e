#pragma once

// The summary of one stock's trading on one date, as a value: open and close (the first and the
// last trade in clock order, Time::clockKey), the extreme prices and their times, the volume, the
// value and the volume-weighted average price. Trades at the same clock time keep their stored
// order, so the open is the first of them and the close the last; the high and the low are the
// first trade at that price in clock order (so of -0 and 0, whichever comes first). The volume
// and the value are added up in that same order, so any other answer that adds the same trades
// in clock order (a bar of a whole day) gets the same bits. Prices are absent on a day without
// trades, the average also when the volume sums to 0. Summing a day of n trades is one O(n) pass
// over the stored day, read in place.

#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "market/market.h"
#include "model/date.h"
#include "model/date_span.h"
#include "model/time_of_day.h"
#include "model/transaction.h"
#include "store/stock.h"
#include "store/stored_day.h"

// A price together with the time of the trade that made it.
struct TimedPrice {
  double price = 0.0;
  Time time;
};

struct DaySummary {
  Date date;
  std::int64_t tradeCount = 0;
  std::optional<TimedPrice> open;
  std::optional<TimedPrice> close;
  std::optional<TimedPrice> high;
  std::optional<TimedPrice> low;
  double volume = 0.0;         // sum of the volumes, in clock order
  double value = 0.0;          // sum of price times volume, in clock order
  std::optional<double> vwap;  // value / volume; absent when volume is 0

  // Adds `trade` to the summary. Inline: a pass over a day calls it once per trade.
  // REQUIRES: no trade added before comes after `trade` in clock order (ties: stored order).
  void add(const Transaction& trade) {
    assert(tradeCount == 0 || !(trade.getTime().clockKey() < close->time.clockKey()));
    const TimedPrice here{trade.getPrice(), trade.getTime()};
    if (tradeCount++ == 0) {
      open = high = low = here;
    } else if (here.price > high->price) {
      high = here;
    } else if (here.price < low->price) {
      low = here;
    }
    close = here;
    volume += trade.getVolume();
    value += trade.getTotalValue();
  }
  // Sets the average from the sums, once the last trade is added.
  void finish() {
    if (volume != 0.0) vwap = value / volume;
  }
};

// The summary of `trades`, the stored day of `date`. O(n), no copy of the day.
// REQUIRES: every trade in `trades` has `date`.
DaySummary summarizeDay(const Date& date, const StoredDay& trades);

// The summary of `stock` on `date`; tradeCount == 0 for a day without trades. O(log d + n).
DaySummary summarizeDay(const Stock& stock, const Date& date);

// The summary of every date with trades of `stock`, calendar day or not, the earliest first.
// O(d + trades).
std::vector<DaySummary> summarizeTradingDays(const Stock& stock);

// The summary of every day with trades of `stock` that `span` holds, the earliest first.
// O(log d + trades in the span).
std::vector<DaySummary> summarizeTradingDays(const Stock& stock, const DateSpan& span);

// The summary of each day of `stock` that `span` asks about (answer/asked_days.h): the one day of
// a span of one day, with or without trades, else its trading days, the earliest first.
std::vector<DaySummary> summarizeDaysAsked(const Stock& stock, const DateSpan& span);

// The close of the last trading day of `stock` before `date` (a calendar day,
// Stock::lastTradingDayBefore), if it has one. O(log d + log n).
std::optional<double> closeBefore(const Stock& stock, const Date& date);

// A stock's days summed up: every trading day of a span, or the one day of a span of one day
// (with or without trades).
struct StockSummary {
  std::string code;
  std::vector<DaySummary> days;
};

// The summary of `code` on each day `span` asks about (answer/asked_days.h): the one day of a
// span of one day, else every trading day within it (all of them by default); nothing when the
// market has no stock of that code.
std::optional<StockSummary> findStockSummary(const Market& market, const std::string& code,
                                             const DateSpan& span = {});
