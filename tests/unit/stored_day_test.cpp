#include "store/stored_day.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

const Date kDay(1, 3, 2017);
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Clock times at the edges of their fields and times off the clock around them: every gap the
// codes leave (hour 0 and 13..15, minute and second 60..63), each field just outside its bits,
// a negative hour beside hour 0 with a negative second in each half (both come before every
// clock time of their half, the negative hour first), and the largest and smallest numbers the
// reader keeps.
const std::vector<Time> kTimes = {
    Time(-1, 5, 0, true),          Time(13, 0, 0, false),  Time(0, 60, 60, false),
    Time(kMax, 0, 0, false),       Time(kMin, 0, 0, true), Time(kMax, kMax, kMax, true),
    Time(kMin, kMin, kMin, false), Time(12, 0, 0, true),   Time(12, 59, 59, false),
    Time(1, 0, 0, false),          Time(11, 59, 59, true), Time(11, 59, 60, true),
    Time(11, 60, 0, true),         Time(11, 63, 63, true), Time(11, 64, 0, true),
    Time(12, -1, 0, true),         Time(12, 0, -1, true),  Time(1, 0, 0, true),
    Time(0, 0, 0, true),           Time(0, 0, 0, false),   Time(15, 63, 63, true),
    Time(16, 0, 0, true),          Time(-1, 0, 0, false),  Time(5, -1, 0, true),
    Time(5, 0, 64, true),          Time(9, 30, 0, true),   Time(3, 45, 0, false),
    Time(-1, 0, 0, true),          Time(0, 0, -1, true),   Time(0, 0, -1, false)};

// Each time at two prices and twice at one of them, so repeats are dropped and equal times
// order by price.
std::vector<Transaction> tradesAt(const std::vector<Time>& times) {
  std::vector<Transaction> trades;
  for (const Time& time : times) {
    trades.emplace_back(kDay, time, 2.5, 10);
    trades.emplace_back(kDay, time, 1.5, 10);
    trades.emplace_back(kDay, time, 2.5, 10);
  }
  return trades;
}

std::string describe(const Transaction& trade) {
  return trade.getDate().toString() + " " + trade.getTime().toString() + " " +
         std::to_string(trade.getPrice()) + (std::signbit(trade.getPrice()) ? "-" : "+") + " " +
         std::to_string(trade.getVolume());
}

std::vector<std::string> readBack(const StoredDay& day) {
  std::vector<std::string> lines;
  for (std::int32_t i = 0; i < day.size(); ++i) lines.push_back(describe(day.getAt(i)));
  return lines;
}

// The model: the trades in Transaction order, the first of equal ones kept.
std::vector<std::string> inOrder(const std::vector<Transaction>& trades) {
  std::set<Transaction> kept;
  std::vector<Transaction> firsts;
  for (const Transaction& trade : trades) {
    if (kept.insert(trade).second) firsts.push_back(trade);
  }
  std::stable_sort(firsts.begin(), firsts.end());
  std::vector<std::string> lines;
  for (const Transaction& trade : firsts) lines.push_back(describe(trade));
  return lines;
}

TEST(StoredDay, TimesOffTheClockReadBackExactlyInTimeOrderForAnyInsertionOrder) {
  std::vector<Transaction> trades = tradesAt(kTimes);
  const std::vector<std::string> expected = inOrder(trades);
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    std::shuffle(trades.begin(), trades.end(), random);
    StoredDay day;
    for (const Transaction& trade : trades) day.insert(trade);
    EXPECT_EQ(readBack(day), expected) << "round " << round;
    EXPECT_EQ(day.getDate(), kDay);
  }
}

// The loader's way: trades added to runs in file order, sorted, parts cut out and runs merged,
// with the tables of off-clock times renumbered at each step.
TEST(StoredDay, RunsSortedCutAndMergedGiveTheSameDayAsInsertion) {
  std::vector<Transaction> trades = tradesAt(kTimes);
  std::mt19937 random(11);
  for (int round = 0; round < 20; ++round) {
    std::shuffle(trades.begin(), trades.end(), random);
    // Three files; the middle one's trades are cut out of a larger scratch, as a day of a file
    // of several days is.
    const std::size_t third = trades.size() / 3;
    std::vector<TradeRun> runs(3);
    for (std::size_t i = 0; i < trades.size(); ++i) {
      const Transaction& trade = trades[i];
      runs[std::min<std::size_t>(i / third, 2)].add(trade.getTime(), trade.getPrice(),
                                                    trade.getVolume());
    }
    TradeRun scratch;
    scratch.add(Time(kMax, 1, 1, false), 99, 99);
    scratch.appendPart(runs[1], 0, runs[1].size());
    scratch.add(Time(kMin, 1, 1, true), 99, 99);
    std::vector<StoredTrade> room;
    runs[1] = scratch.sortedPart(1, 1 + third, room);
    runs[0].sortKeepingFirst();
    runs[2].sortKeepingFirst();
    const StoredDay day(kDay, TradeRun::mergeKeepingFirst(std::move(runs)));
    EXPECT_EQ(readBack(day), inOrder(trades)) << "round " << round;
  }
}

// Equal trades may still print differently, as a price of -0 and one of 0 do: the first one in
// load order is the one kept, also when its time is off the clock.
TEST(StoredDay, FirstOfEqualTradesInLoadOrderIsKept) {
  for (const Time& time : {Time(13, 0, 0, false), Time(9, 30, 0, true)}) {
    std::vector<TradeRun> runs(2);
    runs[0].add(time, -0.0, 1);
    runs[1].add(time, 0.0, 1);
    runs[1].add(time, -0.0, 2);
    runs[1].add(time, 0.0, 2);
    for (TradeRun& run : runs) run.sortKeepingFirst();
    const StoredDay day(kDay, TradeRun::mergeKeepingFirst(std::move(runs)));
    ASSERT_EQ(day.size(), 2) << time.toString();
    EXPECT_TRUE(std::signbit(day.getAt(0).getPrice())) << time.toString();
    EXPECT_TRUE(std::signbit(day.getAt(1).getPrice())) << time.toString();
  }
}

}  // namespace
