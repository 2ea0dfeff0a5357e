#include "answer/market_totals.h"

#include <map>

namespace {

std::optional<double> priceOf(const std::optional<TimedPrice>& timed) {
  return timed ? std::optional<double>(timed->price) : std::nullopt;
}

// The stock-day rows `rows` of one stock, in date order, as one row.
StockTotals totalOf(std::vector<MarketRow>::const_iterator first,
                    std::vector<MarketRow>::const_iterator last) {
  StockTotals total;
  total.code = first->code;
  total.from = first->day.date;
  total.to = (last - 1)->day.date;
  total.open = priceOf(first->day.open);
  total.close = priceOf((last - 1)->day.close);
  total.previousClose = first->previousClose;
  for (auto row = first; row != last; ++row) {
    const DaySummary& day = row->day;
    ++total.dayCount;
    total.tradeCount += day.tradeCount;
    total.volume += day.volume;
    total.value += day.value;
    // Strictly beyond, so that the first day at the extreme keeps it.
    if (day.high && (!total.high || day.high->price > *total.high)) {
      total.high = day.high->price;
      total.highDate = day.date;
    }
    if (day.low && (!total.low || day.low->price < *total.low)) {
      total.low = day.low->price;
      total.lowDate = day.date;
    }
  }
  if (total.volume != 0.0) total.vwap = total.value / total.volume;
  // A previous close of 0 (a price that did not read) has no ratio to tell, as on a day's row.
  if (total.previousClose && *total.previousClose != 0 && total.close) {
    total.change = *total.close / *total.previousClose - 1;
  }
  return total;
}

}  // namespace

std::vector<StockTotals> findStockTotals(const Market& market, const DateSpan& span) {
  return stockTotalsOf(findMarketRows(market, span));
}

std::vector<DayTotals> findDayTotals(const Market& market, const DateSpan& span) {
  return dayTotalsOf(findMarketRows(market, span));
}

std::vector<StockTotals> stockTotalsOf(const std::vector<MarketRow>& rows) {
  std::vector<StockTotals> totals;
  for (auto first = rows.begin(); first != rows.end();) {
    auto last = first;
    while (last != rows.end() && last->code == first->code) ++last;
    totals.push_back(totalOf(first, last));
    first = last;
  }
  return totals;
}

std::vector<DayTotals> dayTotalsOf(const std::vector<MarketRow>& rows) {
  // The rows come in code order, so each day's sums are added in code order too.
  std::map<Date, DayTotals> days;
  for (const MarketRow& row : rows) {
    DayTotals& day = days.try_emplace(row.day.date).first->second;
    day.date = row.day.date;
    ++day.stockCount;
    if (row.previousClose && row.day.close) {
      const double close = row.day.close->price;
      if (close > *row.previousClose) {
        ++day.advancers;
      } else if (close < *row.previousClose) {
        ++day.decliners;
      } else {
        ++day.unchanged;
      }
    }
    day.volume += row.day.volume;
    day.value += row.day.value;
    day.tradeCount += row.day.tradeCount;
  }
  std::vector<DayTotals> totals;
  totals.reserve(days.size());
  for (auto& entry : days) totals.push_back(entry.second);
  return totals;
}
