#pragma once

// Every trade of one stock over the days a question asks about, each day in stored order (time,
// then price, then volume): what a price change report lists. The value refers to the stored days
// in place rather than copying them, so it is only valid until the market is next asked for a
// stock; the writers read it at once. Finding it is O(log d + days) for d trading days; reading
// it is O(1) per trade.

#include <optional>
#include <string>
#include <vector>

#include "market/market.h"
#include "model/date.h"
#include "model/date_span.h"
#include "store/stored_day.h"

// One stored day of a report.
struct ReportDay {
  Date date;
  const StoredDay* trades;  // never null; empty only for the one day of a span of one day
};

struct PriceChangeReport {
  std::string code;
  DateSpan span;                // the days asked about
  std::vector<ReportDay> days;  // earliest first
};

// The report of `code` over `span`: the one day of a span of one day, with or without trades, or
// the trading days within it (answer/asked_days.h); nothing when the market has no stock of that
// code.
std::optional<PriceChangeReport> findPriceChangeReport(const Market& market,
                                                       const std::string& code,
                                                       const DateSpan& span);
