#include "answer/day_summary.h"

#include <cassert>

namespace {

// Where a trade stands in clock order: its clock key, then its stored position for equal keys.
struct ClockPlace {
  Time::ClockKey key;
  std::int32_t position;
  bool operator<(const ClockPlace& other) const {
    return key != other.key ? key < other.key : position < other.position;
  }
};

// The trade of a running extreme and its place, so ties go to the earlier in clock order.
struct Kept {
  TimedPrice trade;
  ClockPlace place;
};

}  // namespace

DaySummary summarizeDay(const Date& date, const BinarySearchTree<Transaction>& trades) {
  DaySummary summary;
  summary.date = date;
  summary.trades = trades.size();
  if (trades.size() == 0) return summary;
  Kept open{}, close{}, high{}, low{};
  for (std::int32_t i = 0; i < trades.size(); ++i) {
    const Transaction& trade = trades.getAt(i);
    assert(trade.getDate() == date);
    const double price = trade.getPrice();
    const Kept here{{price, trade.getTime()}, {trade.getTime().clockKey(), i}};
    summary.volume += trade.getVolume();
    summary.value += trade.getTotalValue();
    if (i == 0) {
      open = close = high = low = here;
      continue;
    }
    if (here.place < open.place) open = here;
    if (close.place < here.place) close = here;
    if (price > high.trade.price || (price == high.trade.price && here.place < high.place)) {
      high = here;
    }
    if (price < low.trade.price || (price == low.trade.price && here.place < low.place)) low = here;
  }
  summary.open = open.trade;
  summary.close = close.trade;
  summary.high = high.trade;
  summary.low = low.trade;
  if (summary.volume != 0.0) summary.vwap = summary.value / summary.volume;
  return summary;
}

DaySummary summarizeDay(const Stock& stock, const Date& date) {
  return summarizeDay(date, stock.tradesOn(date));
}

std::vector<DaySummary> summarizeTradingDays(const Stock& stock) {
  std::vector<DaySummary> days;
  stock.forEachTradingDay([&days](const Date& date, const BinarySearchTree<Transaction>& trades) {
    days.push_back(summarizeDay(date, trades));
  });
  return days;
}

std::optional<StockSummary> findStockSummary(const Market& market, const std::string& code,
                                             const std::optional<Date>& date) {
  const Stock* stock = market.find(code);
  if (stock == nullptr) return std::nullopt;
  if (date) return StockSummary{code, {summarizeDay(*stock, *date)}};
  return StockSummary{code, summarizeTradingDays(*stock)};
}
