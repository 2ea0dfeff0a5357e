#include "answer/extreme_price.h"

#include <cassert>

#include "answer/asked_days.h"

namespace {

// Moves the extreme of `trades` into `price` and `times`: a price beyond `price` starts the times
// afresh (and tells so through the result), one equal to it adds its time. One pass: the day is
// read from memory once, which is what a query on a big day costs.
bool findExtremeOf(const StoredDay& trades, Extreme extreme, std::optional<double>& price,
                   std::vector<Time>& times) {
  bool beyond = false;
  // The trade is fetched again for its time, so that the time is unpacked only for the trades
  // at the extreme.
  for (std::int32_t i = 0, n = trades.size(); i < n; ++i) {
    const double here = trades.getAt(i).getPrice();
    if (!price || (extreme == Extreme::highest ? here > *price : here < *price)) {
      price = here;
      times.clear();
      beyond = true;
    }
    if (here == *price) times.push_back(trades.getAt(i).getTime());
  }
  return beyond;
}

}  // namespace

std::optional<ExtremePrice> findExtremePrice(const Market& market, const std::string& code,
                                             const DateSpan& span, Extreme extreme) {
  const Stock* stock = market.find(code);
  if (stock == nullptr) return std::nullopt;
  ExtremePrice answer{code, span, extreme, std::nullopt, {}};
  forEachDayAsked(*stock, span, [&](const Date& date, const StoredDay& trades) {
    std::optional<double> price = answer.price;
    std::vector<Time> times;
    if (findExtremeOf(trades, extreme, price, times)) answer.days.clear();
    answer.price = price;
    if (!times.empty()) answer.days.push_back({date, std::move(times)});
  });
  return answer;
}

const std::vector<Time>& ExtremePrice::timesOfTheDay() const {
  assert(span.singleDay());
  static const std::vector<Time> kNone;
  return days.empty() ? kNone : days.front().times;
}

std::optional<ExtremePrice> findHighestPrice(const Market& market, const std::string& code,
                                             const DateSpan& span) {
  return findExtremePrice(market, code, span, Extreme::highest);
}

std::optional<ExtremePrice> findLowestPrice(const Market& market, const std::string& code,
                                            const DateSpan& span) {
  return findExtremePrice(market, code, span, Extreme::lowest);
}
