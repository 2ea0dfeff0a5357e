#pragma once

// The highest or the lowest price of one stock over the days a question asks about (one day, or
// a span of them), and the start time of every trade made at exactly that price, day by day, in
// stored order. A value: it owns its times and refers to nothing in the market, so it outlives
// the question. Finding it reads each stored day in place once: O(log d + n) for n trades in the
// days asked about, with memory for the times at the extreme only.

#include <optional>
#include <string>
#include <vector>

#include "market/market.h"
#include "model/date.h"
#include "model/date_span.h"
#include "model/time_of_day.h"

enum class Extreme { highest, lowest };

// The times at the extreme on one day.
struct ExtremeDay {
  Date date;
  std::vector<Time> times;  // in stored order; never empty
};

struct ExtremePrice {
  std::string code;
  DateSpan span;  // the days asked about
  Extreme extreme;
  std::optional<double> price;   // nothing when the days hold no trade
  std::vector<ExtremeDay> days;  // the days with a trade at `price`, earliest first

  // The times at the price on the day of a span of one day (none on a day without trades).
  // REQUIRES: span.singleDay().
  const std::vector<Time>& timesOfTheDay() const;
};

// The extreme price of `code` over `span`, the one day of a span of one day or the trading days
// within it (answer/asked_days.h); nothing when the market has no stock of that code. A price of
// -1 is a price like any other: "no trade" is told by an absent price only.
std::optional<ExtremePrice> findExtremePrice(const Market& market, const std::string& code,
                                             const DateSpan& span, Extreme extreme);

// findExtremePrice of the highest and of the lowest price.
std::optional<ExtremePrice> findHighestPrice(const Market& market, const std::string& code,
                                             const DateSpan& span);
std::optional<ExtremePrice> findLowestPrice(const Market& market, const std::string& code,
                                            const DateSpan& span);
