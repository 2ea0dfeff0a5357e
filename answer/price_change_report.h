#pragma once

// Every trade of one stock on one date, in stored order (time, then price, then volume): what a
// price change report lists. The value refers to the stored day in place rather than copying it,
// so it is only valid until the market is next asked for a stock; the writers read it at once.
// Finding it is O(log d) for d trading days; reading it is O(1) per trade.

#include <cassert>
#include <optional>
#include <string>
#include <vector>

#include "market/market.h"
#include "model/date.h"
#include "model/date_span.h"
#include "model/transaction.h"
#include "store/stored_day.h"

struct PriceChangeReport {
  std::string code;
  Date date;
  const StoredDay* trades;  // never null; empty on a day without trades

  // The number of trades. O(1).
  std::int32_t tradeCount() const { return trades->size(); }
  // The trade at `position` in stored order, a copy made from the stored day; REQUIRES:
  // 0 <= position < tradeCount(). O(1) reading positions in turn.
  Transaction trade(std::int32_t position) const {
    assert(position >= 0 && position < tradeCount());
    return trades->getAt(position);
  }
};

// The day of `code` on `date`; nothing when the market has no stock of that code.
std::optional<PriceChangeReport> findPriceChangeReport(const Market& market,
                                                       const std::string& code, const Date& date);

// One stored day of a span's report.
struct ReportDay {
  Date date;
  const StoredDay* trades;  // never null nor empty
};

// Every trade of one stock over a span of days, the trading days earliest first, each referring
// to the stored day in place as PriceChangeReport does. Finding it is O(log d + days).
struct SpanReport {
  std::string code;
  DateSpan span;
  std::vector<ReportDay> days;
};

// The trading days of `code` within `span`; nothing when the market has no stock of that code.
std::optional<SpanReport> findPriceChangeReportOver(const Market& market, const std::string& code,
                                                    const DateSpan& span);
