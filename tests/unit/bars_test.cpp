/*
 * Checks barsOfDay by building the same bars a second way and comparing the two lists, on a
 * hand-made day full of boundary times and on random days. barsByGrouping sorts the day, files
 * each trade under its interval and sums each interval by itself; expectSameBars then matches
 * start, end and summary pair by pair. Further tests tie the whole-day bar to summarizeDay, read
 * widths from text and ask findBars for spans of the small market.
 */
#include "answer/bars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/unit/clock_days.h"
#include "tests/unit/requires.h"
#include "tests/unit/small_market.h"

namespace {

const Date kDay(6, 3, 2017);

// The bars computed another way: the day put in clock order by sorting, each trade into the
// interval of its clamped seconds, each interval's trades summed up front to back.
std::vector<Bar> barsByGrouping(const StoredDay& day, std::int32_t width) {
  // Keyed by interval number, so the bars come out in time order, and an interval without trades
  // has no entry and gives no bar.
  std::map<std::int64_t, std::vector<Transaction>> intervals;
  for (const Transaction& t : inClockOrderBySorting(day)) {
    // Seconds outside the day are pulled to its first or last second; without this, 86400 at a
    // width of 86400 would open a second interval past the end of the day.
    const std::int64_t seconds = std::min<std::int64_t>(
        std::max<std::int64_t>(t.getTime().secondsSinceMidnight(), 0), 86399);
    intervals[seconds / width].push_back(t);
  }
  const auto clock = [](std::int64_t seconds) {
    const auto hour = static_cast<std::int32_t>(seconds / 3600 % 12);
    // For 43500 the hour is 12 % 12 = 0, written as 12, the minute is 725 % 60 = 5, and 43500 is
    // not below 43200, so the time is 12:05:00 PM.
    return Time(hour == 0 ? 12 : hour, static_cast<std::int32_t>(seconds / 60 % 60),
                static_cast<std::int32_t>(seconds % 60), seconds < 43200);
  };
  std::vector<Bar> bars;
  for (const auto& [interval, trades] : intervals) {
    // The last interval is cut at midnight when the width does not divide a day: at 420 seconds,
    // interval 205 starts at 86100 and would end at 86519, but is given 86399, which is 11:59:59
    // PM.
    Bar bar{clock(interval * width),
            clock(std::min<std::int64_t>((interval + 1) * width, 86400) - 1),
            {}};
    bar.summary.date = kDay;
    bar.summary.tradeCount = static_cast<std::int64_t>(trades.size());
    const auto timed = [](const Transaction& t) { return TimedPrice{t.getPrice(), t.getTime()}; };
    bar.summary.open = bar.summary.high = bar.summary.low = timed(trades.front());
    bar.summary.close = timed(trades.back());
    for (const Transaction& t : trades) {
      // Strict comparisons leave the earliest of equal prices in place. -0.0 and 0.0 compare
      // equal, so the first of them in clock order gives both the sign and the time.
      if (t.getPrice() > bar.summary.high->price) bar.summary.high = timed(t);
      if (t.getPrice() < bar.summary.low->price) bar.summary.low = timed(t);
      bar.summary.volume += t.getVolume();
      bar.summary.value += t.getPrice() * t.getVolume();
    }
    if (bar.summary.volume != 0) bar.summary.vwap = bar.summary.value / bar.summary.volume;
    bars.push_back(bar);
  }
  return bars;
}

void expectSameBars(const std::vector<Bar>& actual, const std::vector<Bar>& expected) {
  // ASSERT_EQ leaves only this helper, so the loop cannot index past the shorter list, while the
  // caller goes on to its next width.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE("bar " + std::to_string(i) + " from " + expected[i].start.toString());
    EXPECT_EQ(actual[i].start, expected[i].start);
    EXPECT_EQ(actual[i].end, expected[i].end);
    expectSameBits(actual[i].summary, expected[i].summary);
  }
}

// 12:xx AM comes first and 12:xx PM just after 11:59 AM; trades at 12:05:00 PM share a second
// (stored by price, so the open of their bar is the cheaper one), and 1:00:00 AM, 12:05:00 PM and
// 12:00:00 PM sit exactly on a boundary of the 1h, 5m and 1d-half widths.
const std::vector<Transaction> kFixture = {
    {kDay, Time(12, 0, 0, true), 5, 1.5},      {kDay, Time(12, 59, 59, true), 6, 2.25},
    {kDay, Time(1, 0, 0, true), 4, 3},         {kDay, Time(11, 59, 59, true), 7, 0.1},
    {kDay, Time(12, 0, 0, false), 8, 0.2},     {kDay, Time(12, 4, 59, false), 3, 0.3},
    {kDay, Time(12, 5, 0, false), 9, 1.0 / 3}, {kDay, Time(12, 5, 0, false), 2, 1.0 / 7},
    {kDay, Time(12, 5, 0, false), 9, 0.7},     {kDay, Time(1, 30, 0, false), -0.0, 4},
    {kDay, Time(1, 30, 0, false), 0.0, 5},     {kDay, Time(11, 59, 59, false), 1, 6},
};

TEST(Bars, FixtureDayMatchesItsTradesGroupedByInterval) {
  const StoredDay day = dayOf(kFixture);
  for (const std::int32_t width : {1, 30, 60, 300, 420, 3600, 43200, 86400}) {
    SCOPED_TRACE("width " + std::to_string(width));
    expectSameBars(barsOfDay(kDay, day, width), barsByGrouping(day, width));
  }
  // Spot checks that the grouping above cannot share a mistake with the bars.
  const std::vector<Bar> fiveMinutes = barsOfDay(kDay, day, 300);
  // Divided by 300, the trades fall into intervals 0, 11, 12, 143, 144, 145, 162 and 287, so index
  // 4 is the bar from 12:00 PM and index 5 the one from 12:05 PM.
  ASSERT_EQ(fiveMinutes.size(), 8u);
  EXPECT_EQ(fiveMinutes[0].start, Time(12, 0, 0, true));
  EXPECT_EQ(fiveMinutes[0].end, Time(12, 4, 59, true));
  EXPECT_EQ(fiveMinutes[4].start, Time(12, 0, 0, false));
  EXPECT_EQ(fiveMinutes[4].summary.tradeCount, 2);
  EXPECT_EQ(fiveMinutes[5].start, Time(12, 5, 0, false));
  EXPECT_EQ(fiveMinutes[5].summary.open->price, 2);
  EXPECT_EQ(fiveMinutes[5].summary.close->price, 9);
  EXPECT_EQ(fiveMinutes[5].summary.tradeCount, 3);
  EXPECT_EQ(fiveMinutes[7].start, Time(11, 55, 0, false));
  EXPECT_EQ(fiveMinutes[7].end, Time(11, 59, 59, false));
  const std::vector<Bar> hours = barsOfDay(kDay, day, 3600);
  EXPECT_EQ(hours[0].summary.tradeCount, 2);  // 12:00:00 and 12:59:59 AM
  EXPECT_EQ(hours[1].start, Time(1, 0, 0, true));
}

TEST(Bars, RandomDaysMatchTheirTradesGroupedByInterval) {
  std::mt19937 random(1440);
  for (int round = 0; round < 40; ++round) {
    const StoredDay day = randomDay(random, 1 + static_cast<int>(random() % 500), kDay);
    for (const std::int32_t width : {1, 60, 900, 7 * 60, 86400}) {
      SCOPED_TRACE("round " + std::to_string(round) + ", width " + std::to_string(width));
      expectSameBars(barsOfDay(kDay, day, width), barsByGrouping(day, width));
    }
  }
}

TEST(Bars, WholeDayBarIsTheDaySummaryBitForBit) {
  std::mt19937 random(86400);
  for (int round = 0; round < 20; ++round) {
    const StoredDay day = randomDay(random, 1 + static_cast<int>(random() % 2000), kDay);
    const std::vector<Bar> bars = barsOfDay(kDay, day, kSecondsPerDay);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].start, Time(12, 0, 0, true));
    EXPECT_EQ(bars[0].end, Time(11, 59, 59, false));
    expectSameBits(bars[0].summary, summarizeDay(kDay, day));
  }
  EXPECT_TRUE(barsOfDay(kDay, StoredDay(), 60).empty());
}

TEST(Bars, WidthsFromOneSecondToOneDay) {
  // A width is a whole number followed by a lower-case s, m, h or d, and must come to 1 to 86400
  // seconds. The number in the last row does not fit in 32 bits and must be refused, not wrapped.
  const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
      {"30s", 30},
      {"1m", 60},
      {"5m", 300},
      {"15m", 900},
      {"1h", 3600},
      {"1d", 86400},
      {"86400s", 86400},
      {"24h", 86400},
      {"1s", 1},
      {"0m", std::nullopt},
      {"2d", std::nullopt},
      {"25h", std::nullopt},
      {"86401s", std::nullopt},
      {"1.5m", std::nullopt},
      {"-1m", std::nullopt},
      {"+1m", std::nullopt},
      {"1 m", std::nullopt},
      {"1M", std::nullopt},
      {"60", std::nullopt},
      {"m", std::nullopt},
      {"", std::nullopt},
      {"99999999999s", std::nullopt},
  };
  for (const auto& [text, seconds] : cases) EXPECT_EQ(barWidthFromText(text), seconds) << text;
}

TEST(Bars, AWidthOutsideOneSecondToADayIsACallersMistake) {
  EXPECT_REQUIRES_BROKEN(barsOfDay(kDay, dayOf(kFixture), 0));
  EXPECT_REQUIRES_BROKEN(barsOfDay(kDay, dayOf(kFixture), kSecondsPerDay + 1));
}

class BarsTest : public SmallMarketTest {};
STOCKMARKET_ON_EVERY_MARKET(BarsTest);

TEST_P(BarsTest, ASpanGivesTheBarsOfItsTradingDaysInDateOrder) {
  // The missing start leaves the span open on that side, and the end date is included: the fourth
  // bar falls on the 6th itself.
  const std::optional<StockBars> bars =
      findBars(*market, "ACME", DateSpan{std::nullopt, Date(6, 3, 2017)}, 3600);
  ASSERT_TRUE(bars);
  EXPECT_EQ(bars->width, 3600);
  ASSERT_EQ(bars->bars.size(), 4u);  // 10 AM, 12 PM and 1 PM on the 5th, 9 AM on the 6th
  EXPECT_EQ(bars->bars[1].start, Time(12, 0, 0, false));
  EXPECT_EQ(bars->bars[3].summary.date, Date(6, 3, 2017));
  // A known code with no trading day in the span gives an empty list; an unknown code gives no
  // answer.
  EXPECT_TRUE(
      findBars(*market, "ACME", DateSpan{Date(7, 3, 2017), std::nullopt}, 60)->bars.empty());
  EXPECT_FALSE(findBars(*market, "NOPE", DateSpan{}, 60));
}

}  // namespace
