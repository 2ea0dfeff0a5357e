#pragma once

// What a chart of a stock draws, as a value: one day (its summary, the close of the day before,
// its envelope over the columns the drawing has with the VWAP as it runs through the day and, for
// a day smaller than that, each trade) or, without a date, the summary of every trading day (of a
// span, when one is asked) and the candles that fit the drawing, each with the moving average of
// the close as of its last day. The writers of format/ turn it
// into an SVG file or a terminal plot without reading the market: the drawing says up front, in a
// ChartLayout, how wide it is, and the value is made for that width. A value: it owns all it
// holds. Finding it is O(log d) plus two passes over the day, its summary and its envelope (which
// gathers the VWAP and the volume bars on its way), O(n + columns), or one over every trade
// without a date (plus O(days) for the candles).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "answer/day_summary.h"
#include "answer/price_envelope.h"
#include "market/market.h"
#include "model/date.h"
#include "model/date_span.h"

// The envelope a drawing of a day needs: its columns and its span in seconds since midnight.
struct EnvelopeShape {
  std::int32_t columns = 1;  // REQUIRES: >= 1, and start < end (see priceEnvelope)
  std::int64_t start = 0;
  std::int64_t end = 1;
  // True iff each trade is kept too when the day has fewer trades than columns.
  bool keepsTrades = false;
  // The volume bars of a day whose trades are not kept: this many equal columns over the span,
  // each the volume of a round width of time; 0 for the envelope's own columns.
  std::int32_t volumeColumns = 0;
};

// The days a moving average of the close takes unless asked for others.
constexpr std::size_t kDefaultAverageDays = 20;

// How a chart will be drawn, which decides what of the stock its value carries.
struct ChartLayout {
  // The envelope of a day with trades, given its summary and the close of the day before.
  std::function<EnvelopeShape(const DaySummary& day, const std::optional<double>& prevClose)> day;
  // At most how many candles, given every trading day (at least one).
  std::function<std::size_t(const std::vector<DaySummary>& days)> candles;
  // The trading days of the moving average the candles carry. REQUIRES: >= 1.
  std::size_t averageDays = kDefaultAverageDays;
};

// A trade as a chart places it: on the clock and by its price.
struct ChartTrade {
  std::int64_t seconds;  // Time::secondsSinceMidnight()
  double price;
};

// Neighbouring trading days merged into one candle: the first open, the last close, the
// extremes, the volume summed, and the first day's date; and the moving average of the close as
// of its last trading day: the mean of the closes of the chart's last N trading days up to it,
// summed earliest first, absent while the chart has fewer than N of them.
struct Candle {
  Date date;
  double open, high, low, close, volume;
  std::optional<double> average;
};

struct PriceChart {
  std::string code;
  std::optional<Date> date;
  // With a date: the day's summary and the close of the stock's last trading day before it (none
  // when it has none); on a day with trades its envelope, and each trade in clock order (ties in
  // stored order) when the layout keeps them and the day has fewer than its columns.
  DaySummary day;
  std::optional<double> prevClose;
  PriceEnvelope envelope;
  std::vector<ChartTrade> trades;
  // On a day with trades, per column of the envelope: the VWAP of the day's trades up to the last
  // of that column in clock order, value over volume, each summed in clock order as the summary
  // sums them (so the column of the day's last trade holds the day's vwap to the bit); absent for
  // a column without trades, or when the volume sums to 0 there.
  std::vector<std::optional<double>> runningVwap;
  // On a day with trades, the volume bars: the volume in each of equal columns of time over the
  // envelope's span, the envelope's own columns unless the layout asks for others.
  std::vector<double> volumes;
  // Without a date: every trading day, the earliest first, at most the layout's candles, and the
  // N of their moving average.
  std::vector<DaySummary> days;
  std::vector<Candle> candles;
  std::size_t averageDays = kDefaultAverageDays;
};

// The chart of `trades`, the stored day of `code` on `date` whose day before closed at
// `prevClose`, drawn as `layout` says. O(n + columns). REQUIRES: every trade in `trades` has
// `date`.
PriceChart dayChart(const std::string& code, const Date& date, const StoredDay& trades,
                    const std::optional<double>& prevClose, const ChartLayout& layout);

// The chart of `days`, the summaries of the trading days of `code`, earliest first. O(days) plus
// O(N) for the average of each candle.
PriceChart candleChart(const std::string& code, std::vector<DaySummary> days,
                       const ChartLayout& layout);

// The chart of `code` over `span`: of its one day for a span of one day, else the candles of its
// trading days within the span (all of them by default); nothing when the market has no stock of
// that code.
std::optional<PriceChart> findPriceChart(const Market& market, const std::string& code,
                                         const DateSpan& span, const ChartLayout& layout);
