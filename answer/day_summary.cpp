#include "answer/day_summary.h"

#include <cassert>

#include "answer/asked_days.h"
#include "answer/clock_order.h"

DaySummary summarizeDay(const Date& date, const StoredDay& trades) {
  DaySummary summary;
  summary.date = date;
  forEachInClockOrder(trades, [&](const Transaction& trade) {
    assert(trade.getDate() == date);
    summary.add(trade);
  });
  summary.finish();
  return summary;
}

DaySummary summarizeDay(const Stock& stock, const Date& date) {
  // A date without trades gives an empty day here, so nothing is added and the prices stay absent.
  return summarizeDay(date, stock.tradesOn(date));
}

std::vector<DaySummary> summarizeTradingDays(const Stock& stock) {
  std::vector<DaySummary> days;
  stock.forEachTradingDay([&days](const Date& date, const StoredDay& trades) {
    days.push_back(summarizeDay(date, trades));
  });
  return days;
}

std::vector<DaySummary> summarizeTradingDays(const Stock& stock, const DateSpan& span) {
  std::vector<DaySummary> days;
  stock.forEachTradingDayIn(span, [&days](const Date& date, const StoredDay& trades) {
    days.push_back(summarizeDay(date, trades));
  });
  return days;
}

std::vector<DaySummary> summarizeDaysAsked(const Stock& stock, const DateSpan& span) {
  std::vector<DaySummary> days;
  forEachDayAsked(stock, span, [&days](const Date& date, const StoredDay& trades) {
    days.push_back(summarizeDay(date, trades));
  });
  return days;
}

std::optional<double> closeBefore(const Stock& stock, const Date& date) {
  const StoredDay* day = stock.lastTradingDayBefore(date);
  if (day == nullptr) return std::nullopt;
  // The close is the last trade of the last run in clock order that holds any.
  const std::array<PositionRun, 6> runs = clockRuns(*day);
  // Walks backwards because trailing runs may be empty: when all trades are AM, the last three
  // runs hold nothing and the close comes from an AM run.
  for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
    if (run->end > run->first) return day->getAt(run->end - 1).getPrice();
  }
  return std::nullopt;
}

std::optional<StockSummary> findStockSummary(const Market& market, const std::string& code,
                                             const DateSpan& span) {
  const Stock* stock = market.find(code);
  if (stock == nullptr) return std::nullopt;
  return StockSummary{code, summarizeDaysAsked(*stock, span)};
}
