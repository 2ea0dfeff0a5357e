#pragma once

// The highest or the lowest price of one stock on one date, and the start time of every trade
// made at exactly that price, in stored order. A value: it owns its times and refers to nothing
// in the market, so it outlives the question. Finding it reads the stored day in place once: O(n)
// for n trades on the date, with memory for the times at the extreme only.

#include <optional>
#include <string>
#include <vector>

#include "market/market.h"
#include "model/date.h"
#include "model/date_span.h"
#include "model/time_of_day.h"

enum class Extreme { highest, lowest };

struct ExtremePrice {
  std::string code;
  Date date;
  Extreme extreme;
  std::optional<double> price;  // nothing on a day without trades
  std::vector<Time> times;      // of the trades at `price`, in stored order
};

// The extreme price of `code` on `date`; nothing when the market has no stock of that code.
// A price of -1 is a price like any other: "no trade" is told by an absent price only.
std::optional<ExtremePrice> findExtremePrice(const Market& market, const std::string& code,
                                             const Date& date, Extreme extreme);

// findExtremePrice of the highest and of the lowest price.
std::optional<ExtremePrice> findHighestPrice(const Market& market, const std::string& code,
                                             const Date& date);
std::optional<ExtremePrice> findLowestPrice(const Market& market, const std::string& code,
                                            const Date& date);

// The times at the extreme on one day of a span.
struct ExtremeDay {
  Date date;
  std::vector<Time> times;  // in stored order; never empty
};

// The highest or the lowest price of one stock over a span of days, and every day with a trade
// at it. Owns its times. Finding it reads each stored day of the span once: O(log d + n).
struct SpanExtremePrice {
  std::string code;
  DateSpan span;
  Extreme extreme;
  std::optional<double> price;   // nothing when the span holds no trade
  std::vector<ExtremeDay> days;  // the days with a trade at `price`, earliest first
};

// The extreme price of `code` over `span`; nothing when the market has no stock of that code.
std::optional<SpanExtremePrice> findExtremePriceOver(const Market& market, const std::string& code,
                                                     const DateSpan& span, Extreme extreme);
