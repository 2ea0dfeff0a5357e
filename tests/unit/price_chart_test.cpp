// The chart value as the drawings get it: made for the layout they ask for, with the trades of a
// small day in clock order and the days merged into no more candles than asked.
#include "answer/price_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/unit/small_market.h"

namespace {

const Date kDay(6, 3, 2017);

// A layout of `columns` columns over the whole day that keeps the trades of a smaller day, and
// at most `candles` candles; it remembers the summary it was shown.
ChartLayout layoutOf(std::int32_t columns, std::size_t candles, DaySummary* seen = nullptr) {
  ChartLayout layout;
  layout.day = [columns, seen](const DaySummary& day, const std::optional<double>&) {
    if (seen != nullptr) *seen = day;
    return EnvelopeShape{columns, 0, 86400, true};
  };
  layout.candles = [candles](const std::vector<DaySummary>&) { return candles; };
  return layout;
}

class PriceChartTest : public SmallMarketTest {};
STOCKMARKET_ON_EVERY_MARKET(PriceChartTest);

TEST_P(PriceChartTest, ADateGivesTheDayAndNoDateEveryTradingDay) {
  const std::optional<PriceChart> day =
      findPriceChart(*market, "ACME", DateSpan::ofDay(kSmallMarketDay), layoutOf(10, 5));
  ASSERT_TRUE(day);
  EXPECT_EQ(day->code, "ACME");
  EXPECT_EQ(day->date, kSmallMarketDay);
  EXPECT_EQ(day->day.tradeCount, 3);
  EXPECT_EQ(day->envelope.columns.size(), 10u);
  EXPECT_EQ(day->trades.size(), 3u);
  EXPECT_TRUE(day->days.empty());
  const std::optional<PriceChart> all =
      findPriceChart(*market, "ACME", DateSpan{}, layoutOf(10, 5));
  ASSERT_TRUE(all);
  EXPECT_FALSE(all->date);
  ASSERT_EQ(all->days.size(), 2u);
  EXPECT_EQ(all->days[1].date, Date(6, 3, 2017));
  EXPECT_EQ(all->candles.size(), 2u);
  EXPECT_FALSE(findPriceChart(*market, "NOPE", DateSpan::ofDay(kSmallMarketDay), layoutOf(10, 5)));
}

// The close of the stock's last trading day before the date, trading on it or not: ACME closes
// 5/3/2017 at -1, its first day, and 6/3/2017 at 13.
TEST_P(PriceChartTest, DayChartCarriesTheCloseOfTheLastTradingDayBefore) {
  const struct {
    Date date;
    std::optional<double> prevClose;
  } kCases[] = {
      {Date(4, 3, 2017), std::nullopt},
      {kSmallMarketDay, std::nullopt},
      {Date(6, 3, 2017), -1.0},
      {Date(20, 3, 2017), 13.0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.date.toString());
    const std::optional<PriceChart> chart =
        findPriceChart(*market, "ACME", DateSpan::ofDay(c.date), layoutOf(10, 5));
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->prevClose, c.prevClose);
  }
}

// The running VWAP of each column, against the trades sorted by their second (ties in stored
// order) and summed one by one: a column of one trade of no volume has none, a column without
// trades none, and the last column holds the day's vwap.
TEST(PriceChart, RunningVwapOfEachColumnIsTheVwapUpToItsLastTradeInClockOrder) {
  StoredDay day;
  day.insert(Transaction(kDay, Time(9, 0, 0, true), 10, 0));
  day.insert(Transaction(kDay, Time(10, 15, 0, true), 12, 100));
  day.insert(Transaction(kDay, Time(10, 15, 0, true), 11.5, 50));
  day.insert(Transaction(kDay, Time(12, 30, 0, false), 13.1, 10));  // stored after 1 PM
  day.insert(Transaction(kDay, Time(1, 5, 0, false), 12.7, 30));
  day.insert(Transaction(kDay, Time(3, 59, 59, false), 12.3, 0.5));
  std::vector<std::int32_t> order(static_cast<std::size_t>(day.size()));
  for (std::int32_t i = 0; i < day.size(); ++i) order[static_cast<std::size_t>(i)] = i;
  std::stable_sort(order.begin(), order.end(), [&day](std::int32_t a, std::int32_t b) {
    return day.getAt(a).getTime().secondsSinceMidnight() <
           day.getAt(b).getTime().secondsSinceMidnight();
  });
  std::vector<std::optional<double>> expected(24);  // a column an hour
  double volume = 0, value = 0;
  for (const std::int32_t i : order) {
    const Transaction& trade = day.getAt(i);
    volume += trade.getVolume();
    value += trade.getPrice() * trade.getVolume();
    expected[static_cast<std::size_t>(trade.getTime().secondsSinceMidnight() / 3600)] =
        volume != 0 ? std::optional<double>(value / volume) : std::nullopt;
  }
  const PriceChart chart = dayChart("AXR", kDay, day, std::nullopt, layoutOf(24, 5));
  EXPECT_EQ(chart.runningVwap, expected);
  EXPECT_FALSE(chart.runningVwap[9]);
  EXPECT_TRUE(chart.runningVwap[12]);
  EXPECT_EQ(chart.runningVwap[15], chart.day.vwap);
}

TEST(PriceChart, SmallDayKeepsItsTradesInClockOrderTiesInStoredOrder) {
  StoredDay day;
  // Stored order puts 12:30 PM after 1 PM; the clock puts it first. The two trades at 10 AM keep
  // their stored order (price, then volume).
  day.insert(Transaction(kDay, Time(1, 0, 0, false), 3, 1));
  day.insert(Transaction(kDay, Time(12, 30, 0, false), 2, 1));
  day.insert(Transaction(kDay, Time(10, 0, 0, true), 1.5, 1));
  day.insert(Transaction(kDay, Time(10, 0, 0, true), 1, 1));
  DaySummary seen;
  const PriceChart chart = dayChart("AXR", kDay, day, std::nullopt, layoutOf(10, 5, &seen));
  EXPECT_EQ(seen.tradeCount, 4);
  EXPECT_EQ(chart.envelope.columns.size(), 10u);
  std::vector<std::pair<std::int64_t, double>> placed;
  for (const ChartTrade& trade : chart.trades) placed.emplace_back(trade.seconds, trade.price);
  const std::vector<std::pair<std::int64_t, double>> expected = {
      {36000, 1}, {36000, 1.5}, {45000, 2}, {46800, 3}};
  EXPECT_EQ(placed, expected);
  // As many trades as columns: the envelope alone.
  EXPECT_TRUE(dayChart("AXR", kDay, day, std::nullopt, layoutOf(4, 5)).trades.empty());
}

// A day whose trades the chart keeps has a volume bar per column of its envelope; a busier one
// the bars the layout asks for, each the volume of its share of the day.
TEST(PriceChart, VolumeBarsAreTheEnvelopesColumnsOrTheLayoutsOwn) {
  StoredDay day;
  for (const auto& [hour, volume] : {std::pair{9, 1.0}, {10, 2.0}, {13, 4.0}, {20, 8.0}}) {
    day.insert(Transaction(kDay, Time(hour > 12 ? hour - 12 : hour, 0, 0, hour < 12), 1, volume));
  }
  const struct {
    std::int32_t columns;
    bool keepsTrades;
    std::vector<double> volumes;
  } kCases[] = {
      {24, true, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 4, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0}},
      {4, true, {3, 12}},  // as many trades as columns: not kept
      {24, false, {3, 12}},
  };
  for (const auto& c : kCases) {
    ChartLayout layout;
    layout.day = [&c](const DaySummary&, const std::optional<double>&) {
      return EnvelopeShape{c.columns, 0, 86400, c.keepsTrades, 2};
    };
    const PriceChart chart = dayChart("AXR", kDay, day, std::nullopt, layout);
    EXPECT_EQ(chart.volumes, c.volumes) << c.columns << " " << c.keepsTrades;
  }
}

TEST(PriceChart, DayWithoutTradesAsksTheLayoutNothing) {
  ChartLayout layout;  // no functions: calling one would throw
  const PriceChart chart = dayChart("AXR", kDay, {}, std::nullopt, layout);
  EXPECT_EQ(chart.day.tradeCount, 0);
  EXPECT_TRUE(chart.envelope.columns.empty());
}

TEST(PriceChart, DaysMergeIntoNoMoreCandlesThanAsked) {
  Stock stock;
  for (std::int32_t d = 0; d < 5; ++d) {
    const Date date(6 + d, 3, 2017);
    stock.addTransaction(Transaction(date, Time(10, 0, 0, true), 10 + d, 1));
    stock.addTransaction(Transaction(date, Time(11, 0, 0, true), 20 - d, 2));
  }
  const PriceChart chart = candleChart("AXR", summarizeTradingDays(stock), layoutOf(10, 2));
  ASSERT_EQ(chart.days.size(), 5u);
  ASSERT_EQ(chart.candles.size(), 2u);  // three days, then two
  const Candle& first = chart.candles[0];
  EXPECT_EQ(first.date, Date(6, 3, 2017));
  EXPECT_EQ(first.open, 10);
  EXPECT_EQ(first.close, 18);
  EXPECT_EQ(first.high, 20);
  EXPECT_EQ(first.low, 10);
  EXPECT_EQ(first.volume, 9);
  EXPECT_EQ(chart.candles[1].date, Date(9, 3, 2017));
  EXPECT_EQ(candleChart("AXR", summarizeTradingDays(stock), layoutOf(10, 5)).candles.size(), 5u);
}

// The moving average of each candle against the mean of the closes of the last N days up to its
// last day, summed here one by one: none while fewer than N days have come, merged or not.
TEST(PriceChart, CandlesCarryTheMovingAverageOnceNDaysExist) {
  Stock stock;
  const double closes[] = {10.1, 10.7, 9.3, 11.9, 12.2, 10.01, 13.3};
  for (std::int32_t d = 0; d < 7; ++d) {
    stock.addTransaction(Transaction(Date(6 + d, 3, 2017), Time(10, 0, 0, true), 10, 1));
    stock.addTransaction(Transaction(Date(6 + d, 3, 2017), Time(11, 0, 0, true), closes[d], 1));
  }
  const std::vector<DaySummary> days = summarizeTradingDays(stock);
  for (const std::size_t candles : {std::size_t{7}, std::size_t{3}}) {
    for (const std::size_t n : {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{8}}) {
      SCOPED_TRACE(std::to_string(candles) + " candles, " + std::to_string(n) + " days");
      ChartLayout layout = layoutOf(10, candles);
      layout.averageDays = n;
      const PriceChart chart = candleChart("AXR", days, layout);
      EXPECT_EQ(chart.averageDays, n);
      ASSERT_EQ(chart.candles.size(), candles);
      const std::size_t perCandle = (7 + candles - 1) / candles;
      for (std::size_t c = 0; c < candles; ++c) {
        const std::size_t last = std::min(c * perCandle + perCandle, std::size_t{7}) - 1;
        std::optional<double> expected;
        if (last + 1 >= n) {
          double sum = 0;
          for (std::size_t d = last + 1 - n; d <= last; ++d) sum += closes[d];
          expected = sum / static_cast<double>(n);
        }
        EXPECT_EQ(chart.candles[c].average, expected) << "candle " << c;
      }
    }
  }
}

}  // namespace
