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

// What the chart gathers of a day on its envelope's walk in clock order: the sums up to each
// column's last trade, summed as summarizeDay sums the day, for the running VWAP, and the volume
// of each of `bars` equal columns over the span. The VWAP is divided once a column, not once a
// trade: a busy day is a million trades.
class DayLines {
 public:
  DayLines(const EnvelopeShape& shape, std::int32_t bars)
      : shape(shape),
        atColumn(static_cast<std::size_t>(shape.columns)),
        barVolumes(static_cast<std::size_t>(bars), 0.0) {}

  void add(const Transaction& trade, std::int32_t column) {
    value += trade.getTotalValue();
    volume += trade.getVolume();
    atColumn[static_cast<std::size_t>(column)] = {true, value, volume};
    if (barVolumes.empty()) return;
    const std::int32_t bar = columnOfSpan(trade.getTime().secondsSinceMidnight(), shape.start,
                                          shape.end, static_cast<std::int64_t>(barVolumes.size()));
    barVolumes[static_cast<std::size_t>(bar)] += trade.getVolume();
  }

  std::vector<std::optional<double>> runningVwap() const {
    std::vector<std::optional<double>> vwap;
    vwap.reserve(atColumn.size());
    for (const Sums& sums : atColumn) {
      vwap.push_back(sums.reached && sums.volume != 0.0
                         ? std::optional<double>(sums.value / sums.volume)
                         : std::nullopt);
    }
    return vwap;
  }

  std::vector<double> takeBarVolumes() { return std::move(barVolumes); }

 private:
  struct Sums {
    bool reached = false;
    double value = 0.0, volume = 0.0;
  };
  EnvelopeShape shape;
  std::vector<Sums> atColumn;
  std::vector<double> barVolumes;
  double value = 0.0, volume = 0.0;
};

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
  const bool keepsTrades = shape.keepsTrades && trades.size() < shape.columns;
  const std::int32_t bars = keepsTrades ? 0 : shape.volumeColumns;
  DayLines lines(shape, bars);
  chart.envelope = priceEnvelope(
      trades, shape.columns, shape.start, shape.end,
      [&lines](const Transaction& trade, std::int32_t column) { lines.add(trade, column); });
  chart.runningVwap = lines.runningVwap();
  if (keepsTrades) chart.trades = tradesInClockOrder(trades);
  if (bars > 0) {
    chart.volumes = lines.takeBarVolumes();
  } else {
    for (const EnvelopeColumn& column : chart.envelope.columns) {
      chart.volumes.push_back(column.volume);
    }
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
                                         const DateSpan& span, const ChartLayout& layout) {
  const Stock* stock = market.find(code);
  if (stock == nullptr) return std::nullopt;
  if (const std::optional<Date> day = span.singleDay()) {
    return dayChart(code, *day, stock->tradesOn(*day), closeBefore(*stock, *day), layout);
  }
  return candleChart(code, summarizeDaysAsked(*stock, span), layout);
}
