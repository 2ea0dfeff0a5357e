#include "answer/price_chart.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "answer/clock_order.h"

namespace {

// Each trade of the day in clock order, ties in stored order.
std::vector<ChartTrade> tradesInClockOrder(const StoredDay& trades) {
  std::vector<ChartTrade> ordered;
  ordered.reserve(static_cast<std::size_t>(trades.size()));
  forEachInClockOrder(trades, [&ordered](const Transaction& trade) {
    ordered.push_back({trade.getTime().secondsSinceMidnight(), trade.getPrice()});
  });
  return ordered;
}

// The VWAP up to each column's last trade in clock order, summed as summarizeDay sums the day.
std::vector<std::optional<double>> runningVwap(const StoredDay& trades,
                                               const PriceEnvelope& envelope) {
  std::vector<std::optional<double>> vwap(envelope.columns.size());
  double volume = 0.0, value = 0.0;
  forEachInClockOrder(trades, [&](const Transaction& trade) {
    volume += trade.getVolume();
    value += trade.getTotalValue();
    std::optional<double>& column =
        vwap[static_cast<std::size_t>(envelope.columnOf(trade.getTime().secondsSinceMidnight()))];
    column = volume != 0.0 ? std::optional<double>(value / volume) : std::nullopt;
  });
  return vwap;
}

// The mean of the closes of the `n` trading days up to days[last], summed earliest first; nothing
// when fewer come up to it. Summed afresh per candle rather than kept as a running sum, which
// would carry the rounding of every close before into each mean.
std::optional<double> averageClose(const std::vector<DaySummary>& days, std::size_t last,
                                   std::size_t n) {
  std::size_t first = last + 1, found = 0;
  while (first > 0 && found < n) {
    if (days[--first].close) ++found;
  }
  if (found < n) return std::nullopt;
  double sum = 0;
  for (std::size_t d = first; d <= last; ++d) {
    if (days[d].close) sum += days[d].close->price;
  }
  return sum / static_cast<double>(n);
}

std::vector<Candle> mergedCandles(const std::vector<DaySummary>& days, std::size_t most,
                                  std::size_t averageDays) {
  assert(most >= 1 && averageDays >= 1);
  std::vector<Candle> merged;
  const std::size_t perCandle = (days.size() + most - 1) / most;
  for (std::size_t first = 0; first < days.size(); first += perCandle) {
    const std::size_t last = std::min(first + perCandle, days.size()) - 1;
    Candle candle{days[first].date, 0, 0, 0, 0, 0, std::nullopt};
    bool any = false;
    std::size_t lastTraded = first;
    for (std::size_t d = first; d <= last; ++d) {
      const DaySummary& day = days[d];
      if (!day.open) continue;
      if (!any) {
        candle.open = day.open->price;
        candle.high = day.high->price;
        candle.low = day.low->price;
      }
      candle.high = std::max(candle.high, day.high->price);
      candle.low = std::min(candle.low, day.low->price);
      candle.close = day.close->price;
      candle.volume += day.volume;
      any = true;
      lastTraded = d;
    }
    if (!any) continue;
    candle.average = averageClose(days, lastTraded, averageDays);
    merged.push_back(candle);
  }
  return merged;
}

}  // namespace

PriceChart dayChart(const std::string& code, const Date& date, const StoredDay& trades,
                    const std::optional<double>& prevClose, const ChartLayout& layout) {
  PriceChart chart;
  chart.code = code;
  chart.date = date;
  chart.day = summarizeDay(date, trades);
  chart.prevClose = prevClose;
  if (chart.day.tradeCount == 0) return chart;
  const EnvelopeShape shape = layout.day(chart.day, prevClose);
  chart.envelope = priceEnvelope(trades, shape.columns, shape.start, shape.end);
  chart.runningVwap = runningVwap(trades, chart.envelope);
  const bool keepsTrades = shape.keepsTrades && trades.size() < shape.columns;
  if (keepsTrades) chart.trades = tradesInClockOrder(trades);
  const bool ownBars = !keepsTrades && shape.volumeColumns >= 1;
  const PriceEnvelope bars =
      ownBars ? priceEnvelope(trades, shape.volumeColumns, shape.start, shape.end)
              : PriceEnvelope{};
  for (const EnvelopeColumn& column : (ownBars ? bars : chart.envelope).columns) {
    chart.volumes.push_back(column.volume);
  }
  return chart;
}

PriceChart candleChart(const std::string& code, std::vector<DaySummary> days,
                       const ChartLayout& layout) {
  PriceChart chart;
  chart.code = code;
  chart.days = std::move(days);
  chart.averageDays = layout.averageDays;
  if (!chart.days.empty()) {
    chart.candles = mergedCandles(chart.days, layout.candles(chart.days), layout.averageDays);
  }
  return chart;
}

std::optional<PriceChart> findPriceChart(const Market& market, const std::string& code,
                                         const std::optional<Date>& date,
                                         const ChartLayout& layout) {
  const Stock* stock = market.find(code);
  if (stock == nullptr) return std::nullopt;
  if (date)
    return dayChart(code, *date, stock->tradesOn(*date), closeBefore(*stock, *date), layout);
  return candleChart(code, summarizeTradingDays(*stock), layout);
}

std::optional<PriceChart> findPriceChartOver(const Market& market, const std::string& code,
                                             const DateSpan& span, const ChartLayout& layout) {
  const Stock* stock = market.find(code);
  if (stock == nullptr) return std::nullopt;
  return candleChart(code, summarizeTradingDays(*stock, span), layout);
}
