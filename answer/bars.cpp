#include "answer/bars.h"

#include <algorithm>
#include <cassert>
#include <charconv>

#include "answer/clock_order.h"

namespace {

// The time on the 12-hour clock `seconds` after midnight. REQUIRES: 0 <= seconds < a day.
Time clockTimeAt(std::int32_t seconds) {
  assert(seconds >= 0 && seconds < kSecondsPerDay);
  const std::int32_t hour = seconds / 3600 % 12;
  return Time(hour == 0 ? 12 : hour, seconds / 60 % 60, seconds % 60, seconds < 43200);
}

Bar barAt(const Date& date, std::int32_t interval, std::int32_t width) {
  const std::int32_t start = interval * width;
  Bar bar{clockTimeAt(start), clockTimeAt(std::min(start + width, kSecondsPerDay) - 1), {}};
  bar.summary.date = date;
  return bar;
}

}  // namespace

std::optional<std::int32_t> barWidthFromText(std::string_view text) {
  if (text.size() < 2) return std::nullopt;
  std::int32_t unit = 0;
  switch (text.back()) {
    case 's':
      unit = 1;
      break;
    case 'm':
      unit = 60;
      break;
    case 'h':
      unit = 3600;
      break;
    case 'd':
      unit = kSecondsPerDay;
      break;
    default:
      return std::nullopt;
  }
  text.remove_suffix(1);
  std::int32_t count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (error != std::errc() || end != text.data() + text.size() || count < 1 ||
      count > kSecondsPerDay / unit) {
    return std::nullopt;
  }
  return count * unit;
}

std::vector<Bar> barsOfDay(const Date& date, const StoredDay& trades, std::int32_t width) {
  assert(width >= 1 && width <= kSecondsPerDay);
  std::vector<Bar> bars;
  std::vector<std::int32_t> intervals;  // beside `bars`, ascending
  // The seconds of the last bar's interval, first..end-1: most trades fall into it, and checking
  // them costs less than the division that finds an interval.
  std::int64_t first = 0;
  std::int64_t end = 0;
  forEachInClockOrder(trades, [&](const Transaction& trade) {
    const std::int64_t seconds =
        std::clamp<std::int64_t>(trade.getTime().secondsSinceMidnight(), 0, kSecondsPerDay - 1);
    if (seconds >= first && seconds < end) {
      bars.back().summary.add(trade);
      return;
    }
    const auto interval = static_cast<std::int32_t>(seconds / width);
    // Clock times come in ascending intervals, so a trade outside the last bar starts a new one;
    // only a stored time no clock shows (hour 0 or 13) can fall into an earlier interval.
    if (intervals.empty() || intervals.back() < interval) {
      intervals.push_back(interval);
      bars.push_back(barAt(date, interval, width));
      bars.back().summary.add(trade);
      first = std::int64_t{interval} * width;
      end = first + width;
      return;
    }
    const auto at = std::lower_bound(intervals.begin(), intervals.end(), interval);
    const auto index = at - intervals.begin();
    if (*at != interval) {
      intervals.insert(at, interval);
      bars.insert(bars.begin() + index, barAt(date, interval, width));
    }
    bars[static_cast<std::size_t>(index)].summary.add(trade);
  });
  for (Bar& bar : bars) bar.summary.finish();
  return bars;
}

StockBars barsOfStock(const std::string& code, const Stock& stock, const DateSpan& span,
                      std::int32_t width) {
  assert(width >= 1 && width <= kSecondsPerDay);
  StockBars answer{code, width, {}};
  stock.forEachTradingDayIn(span, [&](const Date& date, const StoredDay& trades) {
    std::vector<Bar> day = barsOfDay(date, trades, width);
    answer.bars.insert(answer.bars.end(), std::make_move_iterator(day.begin()),
                       std::make_move_iterator(day.end()));
  });
  return answer;
}

std::optional<StockBars> findBars(const Market& market, const std::string& code,
                                  const DateSpan& span, std::int32_t width) {
  const Stock* stock = market.find(code);
  if (stock == nullptr) return std::nullopt;
  return barsOfStock(code, *stock, span, width);
}

std::vector<MarketBar> findMarketBars(const Market& market, const DateSpan& span,
                                      std::int32_t width) {
  std::vector<MarketBar> rows;
  market.forEachStock([&](const std::string& code, const Stock& stock) {
    for (Bar& bar : barsOfStock(code, stock, span, width).bars) {
      rows.push_back({code, std::move(bar)});
    }
  });
  return rows;
}
