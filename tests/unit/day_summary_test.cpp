#include "answer/day_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/unit/requires.h"
#include "tests/unit/small_market.h"

namespace {

const Date kDay(6, 3, 2017);

Transaction trade(Time time, double price, double volume) {
  return Transaction(kDay, time, price, volume);
}

StoredDay dayOf(const std::vector<Transaction>& trades) {
  StoredDay day;
  for (const Transaction& t : trades) day.insert(t);
  return day;
}

// The summary computed another way: a copy of the day put in clock order with stable_sort, then
// read front to back.
DaySummary summaryBySorting(const StoredDay& day) {
  std::vector<Transaction> ordered;
  for (std::int32_t i = 0; i < day.size(); ++i) ordered.push_back(day.getAt(i));
  std::stable_sort(ordered.begin(), ordered.end(), [](const Transaction& a, const Transaction& b) {
    return a.getTime().clockKey() < b.getTime().clockKey();
  });
  DaySummary expected;
  expected.date = kDay;
  expected.tradeCount = static_cast<std::int64_t>(ordered.size());
  if (ordered.empty()) return expected;
  const auto timed = [](const Transaction& t) { return TimedPrice{t.getPrice(), t.getTime()}; };
  expected.open = timed(ordered.front());
  expected.close = timed(ordered.back());
  expected.high = expected.low = expected.open;
  for (const Transaction& t : ordered) {
    if (t.getPrice() > expected.high->price) expected.high = timed(t);
    if (t.getPrice() < expected.low->price) expected.low = timed(t);
    expected.volume += t.getVolume();
    expected.value += t.getPrice() * t.getVolume();
  }
  if (expected.volume != 0) expected.vwap = expected.value / expected.volume;
  return expected;
}

// Same price bits (so -0 and 0 differ) and the same time.
void expectSameTrade(const std::optional<TimedPrice>& actual,
                     const std::optional<TimedPrice>& expected, const char* what) {
  ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
  if (!expected) return;
  EXPECT_EQ(actual->price, expected->price) << what;
  EXPECT_EQ(std::signbit(actual->price), std::signbit(expected->price)) << what;
  EXPECT_EQ(actual->time, expected->time) << what << " " << actual->time.toString();
}

void expectSameSummary(const DaySummary& actual, const DaySummary& expected) {
  EXPECT_EQ(actual.date, expected.date);
  EXPECT_EQ(actual.tradeCount, expected.tradeCount);
  expectSameTrade(actual.open, expected.open, "open");
  expectSameTrade(actual.close, expected.close, "close");
  expectSameTrade(actual.high, expected.high, "high");
  expectSameTrade(actual.low, expected.low, "low");
  // Both add in clock order, so the sums agree to the last bit.
  EXPECT_EQ(actual.volume, expected.volume);
  EXPECT_EQ(actual.value, expected.value);
  ASSERT_EQ(actual.vwap.has_value(), expected.vwap.has_value());
  if (expected.vwap) {
    EXPECT_DOUBLE_EQ(*actual.vwap, *expected.vwap);
  }
}

// Stored order puts 12:30 PM last and 12:15 AM among the AM hours by number; clock order puts
// 12:15 AM first and 3:59:59 PM last. Three trades share 12:15:00 AM and two share 3:59:59 PM,
// stored by price; the lowest price is 0, reached as -0 at 9:00 AM before 0 at 1:05 PM.
const std::vector<Transaction> kFixture = {
    trade(Time(12, 15, 0, true), 5, 10),  trade(Time(12, 15, 0, true), 3, 20),
    trade(Time(12, 15, 0, true), 4, 30),  trade(Time(9, 0, 0, true), -0.0, 40),
    trade(Time(11, 59, 59, true), 9, 50), trade(Time(12, 30, 0, false), 9, 60),
    trade(Time(1, 5, 0, false), 0.0, 70), trade(Time(3, 59, 59, false), 7, 80),
    trade(Time(3, 59, 59, false), 6, 90),
};

TEST(DaySummary, FixtureMatchesTheSummaryOfTheDayPutInClockOrder) {
  const StoredDay day = dayOf(kFixture);
  const DaySummary summary = summarizeDay(kDay, day);
  expectSameSummary(summary, summaryBySorting(day));
  // The same facts spelled out: the first of the equal first seconds in stored order (price 3),
  // the last of the equal last seconds (price 7), the high at 11:59:59 AM before 12:30 PM, the
  // low the -0 of 9:00 AM.
  EXPECT_EQ(summary.open->price, 3);
  EXPECT_EQ(summary.close->price, 7);
  EXPECT_EQ(summary.close->time, Time(3, 59, 59, false));
  EXPECT_EQ(summary.high->time, Time(11, 59, 59, true));
  EXPECT_TRUE(std::signbit(summary.low->price));
  EXPECT_EQ(summary.low->time, Time(9, 0, 0, true));
  EXPECT_EQ(summary.tradeCount, 9);
  EXPECT_EQ(summary.volume, 450);
  EXPECT_EQ(summary.value, 5 * 10 + 3 * 20 + 4 * 30 + 9 * 50 + 9 * 60 + 7 * 80 + 6 * 90);
}

TEST(DaySummary, PositiveZeroFirstInClockOrderIsTheLow) {
  const StoredDay day =
      dayOf({trade(Time(12, 5, 0, true), 0.0, 1), trade(Time(1, 0, 0, true), -0.0, 1),
             trade(Time(2, 0, 0, true), 1, 1)});
  const DaySummary summary = summarizeDay(kDay, day);
  expectSameSummary(summary, summaryBySorting(day));
  EXPECT_FALSE(std::signbit(summary.low->price));
}

TEST(DaySummary, DayWithoutTradesOrVolumeHasNoPricesOrAverage) {
  const DaySummary empty = summarizeDay(kDay, StoredDay());
  EXPECT_EQ(empty.tradeCount, 0);
  EXPECT_FALSE(empty.open || empty.close || empty.high || empty.low || empty.vwap);
  EXPECT_EQ(empty.volume, 0);

  const DaySummary noVolume = summarizeDay(
      kDay, dayOf({trade(Time(9, 0, 0, true), 5, 0), trade(Time(9, 1, 0, true), 6, 0)}));
  EXPECT_EQ(noVolume.tradeCount, 2);
  EXPECT_TRUE(noVolume.open.has_value());
  EXPECT_FALSE(noVolume.vwap.has_value());
}

TEST(DaySummary, RandomDaysMatchTheSummaryOfTheDayPutInClockOrder) {
  std::mt19937 random(20170306);
  for (int round = 0; round < 50; ++round) {
    std::vector<Transaction> trades;
    const int count = 1 + static_cast<int>(random() % 400);
    for (int i = 0; i < count; ++i) {
      // Few distinct times and prices, so equal seconds and equal extremes are common; hour 12
      // on both halves and now and then a stored hour outside the clock.
      const auto hour = static_cast<std::int32_t>(random() % 14);
      const Time time(hour, static_cast<std::int32_t>(random() % 3), 0, random() % 2 == 0);
      const double price = static_cast<double>(random() % 7) - 3;
      // Volumes of sevenths, so the sums depend on the order they are added in.
      trades.push_back(trade(time, price == 0 && random() % 2 ? -0.0 : price,
                             static_cast<double>(random() % 100) / 7));
    }
    const StoredDay day = dayOf(trades);
    SCOPED_TRACE("round " + std::to_string(round));
    expectSameSummary(summarizeDay(kDay, day), summaryBySorting(day));
  }
}

TEST(DaySummary, EveryTradingDayOfAStockEarliestFirst) {
  Stock stock;
  stock.addTransaction(Transaction("7/3/2017 10:00:00 AM,2,5"));
  stock.addTransaction(Transaction("6/3/2017 10:00:00 AM,1,5"));
  stock.addTransaction(Transaction("6/3/2017 11:00:00 AM,3,5"));
  stock.addTransaction(Transaction("1/4/2016 10:00:00 AM,4,5"));
  StoredDay none;
  stock.getTransactionsOn(none, Date(8, 3, 2017));  // leaves an entry without trades

  const std::vector<DaySummary> days = summarizeTradingDays(stock);
  ASSERT_EQ(days.size(), 3u);
  EXPECT_EQ(days[0].date, Date(1, 4, 2016));
  EXPECT_EQ(days[1].date, Date(6, 3, 2017));
  EXPECT_EQ(days[1].tradeCount, 2);
  EXPECT_EQ(days[1].close->price, 3);
  EXPECT_EQ(days[2].date, Date(7, 3, 2017));
  EXPECT_EQ(summarizeDay(stock, Date(8, 3, 2017)).tradeCount, 0);
  EXPECT_EQ(summarizeDay(stock, Date(6, 3, 2017)).high->price, 3);
}

class StockSummaryTest : public SmallMarketTest {};
STOCKMARKET_ON_EVERY_MARKET(StockSummaryTest);

TEST_P(StockSummaryTest, ADateGivesThatDayEvenWithoutTradesAndNoDateEveryTradingDay) {
  const std::optional<StockSummary> quiet =
      findStockSummary(*market, "ACME", DateSpan::ofDay(Date(4, 3, 2017)));
  ASSERT_TRUE(quiet);
  EXPECT_EQ(quiet->code, "ACME");
  ASSERT_EQ(quiet->days.size(), 1u);
  EXPECT_EQ(quiet->days[0].tradeCount, 0);
  EXPECT_FALSE(quiet->days[0].open);
  const std::optional<StockSummary> all = findStockSummary(*market, "ACME", DateSpan{});
  ASSERT_TRUE(all);
  ASSERT_EQ(all->days.size(), 2u);
  EXPECT_EQ(all->days[0].date, kSmallMarketDay);
  EXPECT_EQ(all->days[0].tradeCount, 3);
  EXPECT_EQ(all->days[0].open->price, 12.75);
  EXPECT_EQ(all->days[0].close->price, -1.0);
  EXPECT_EQ(all->days[1].date, Date(6, 3, 2017));
  EXPECT_FALSE(findStockSummary(*market, "NOPE", DateSpan{}));
}

TEST(DaySummaryDeathTest, TradeOfAnotherDateBreaksTheRequirement) {
  EXPECT_REQUIRES_BROKEN(
      summarizeDay(kDay, dayOf({Transaction(Date(7, 3, 2017), Time(9, 0, 0, true), 1, 1)})));
}

TEST(DaySummary, ATradeAddedBeforeTheLastOnTheClockIsACallersMistake) {
  DaySummary summary;
  summary.add(trade(Time(1, 0, 0, false), 1, 1));
  summary.add(trade(Time(1, 0, 0, false), 2, 1));  // the same second comes after, in stored order
  EXPECT_REQUIRES_BROKEN(summary.add(trade(Time(12, 30, 0, false), 1, 1)));
}

}  // namespace
