#include "answer/market_totals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/unit/small_market.h"

namespace {

// A trade as the files hold it: the day of March 2017, the clock time in 24-hour seconds.
struct RawTrade {
  const char* code;
  int day;
  int seconds;
  double price;
  double volume;
};

// Nobody trades on 7 March, so a span from 8 March starts after a gap. AAA trades before it and
// on every day of it, its 12 PM stored after its 3 PM; BBB first trades on 9 March, so has no
// close before; CCC trades only before the span; DDD is absent on 9 March.
const RawTrade kTrades[] = {
    {"AAA", 6, 36000, 20, 10},    {"AAA", 6, 54000, 22, 5},   {"AAA", 8, 54000, 21, 4},
    {"AAA", 8, 43200, 25, 10},    {"AAA", 9, 36000, 25, 3},   {"AAA", 9, 39600, 19, 2.5},
    {"AAA", 10, 36000, 22, 0.1},  {"BBB", 9, 36000, 5, 100},  {"BBB", 10, 37000, 5, 50},
    {"CCC", 6, 39600, 7, 10},     {"DDD", 8, 36000, 10, 0.3}, {"DDD", 10, 36000, 9, 0.7},
    {"DDD", 10, 36500, 9.5, 0.2},
};

std::string lineOf(const RawTrade& trade) {
  const int hour = trade.seconds / 3600;
  const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
  char text[128];
  std::snprintf(text, sizeof text, "%d/3/2017 %d:%02d:%02d %s,%.17g,%.17g", trade.day, hour12,
                trade.seconds / 60 % 60, trade.seconds % 60, hour < 12 ? "AM" : "PM", trade.price,
                trade.volume);
  return text;
}

// One stock's day as the model sums it: its trades in clock order.
struct ModelDay {
  double open = 0, high = 0, low = 0, close = 0, volume = 0, value = 0;
  std::int64_t count = 0;
};

// Every stock's days, code then day, straight from the trades.
std::map<std::string, std::map<int, ModelDay>> modelDays() {
  std::vector<RawTrade> trades(std::begin(kTrades), std::end(kTrades));
  std::stable_sort(trades.begin(), trades.end(), [](const RawTrade& a, const RawTrade& b) {
    return std::string(a.code) != b.code ? std::string(a.code) < b.code
           : a.day != b.day              ? a.day < b.day
                                         : a.seconds < b.seconds;
  });
  std::map<std::string, std::map<int, ModelDay>> days;
  for (const RawTrade& trade : trades) {
    ModelDay& day = days[trade.code][trade.day];
    if (day.count++ == 0) day.open = day.high = day.low = trade.price;
    day.high = std::max(day.high, trade.price);
    day.low = std::min(day.low, trade.price);
    day.close = trade.price;
    day.volume += trade.volume;
    day.value += trade.price * trade.volume;
  }
  return days;
}

class MarketTotalsTest : public ::testing::TestWithParam<MarketKind> {
 protected:
  void SetUp() override {
    folder.put("code_index.txt", "AAA\nBBB\nCCC\nDDD\n");
    std::map<std::string, std::vector<std::string>> lines;
    for (const RawTrade& trade : kTrades) lines[trade.code].push_back(lineOf(trade));
    for (const auto& [code, stock] : lines) folder.putStock(code, stock);
    market = openMarket(folder, GetParam(), {"AAA", "BBB", "CCC", "DDD"});
  }

  MarketFolder folder;
  std::unique_ptr<Market> market;
};
STOCKMARKET_ON_EVERY_MARKET(MarketTotalsTest);

const DateSpan kSpan{Date(8, 3, 2017), Date(10, 3, 2017)};

TEST_P(MarketTotalsTest, StockTotalsAreThoseOfTheTrades) {
  std::vector<StockTotals> expected;
  for (const auto& [code, days] : modelDays()) {
    StockTotals total;
    total.code = code;
    for (const auto& [day, sums] : days) {
      if (day < 8) {
        total.previousClose = sums.close;
        continue;
      }
      if (total.dayCount++ == 0) {
        total.from = Date(day, 3, 2017);
        total.open = sums.open;
      }
      total.to = Date(day, 3, 2017);
      total.close = sums.close;
      if (!total.high || sums.high > *total.high) {
        total.high = sums.high;
        total.highDate = Date(day, 3, 2017);
      }
      if (!total.low || sums.low < *total.low) {
        total.low = sums.low;
        total.lowDate = Date(day, 3, 2017);
      }
      total.volume += sums.volume;
      total.value += sums.value;
      total.tradeCount += sums.count;
    }
    if (total.dayCount == 0) continue;
    total.vwap = total.value / total.volume;
    if (total.previousClose) total.change = *total.close / *total.previousClose - 1;
    expected.push_back(total);
  }
  ASSERT_EQ(expected.size(), 3u);  // CCC has no trades in the span

  const std::vector<StockTotals> got = findStockTotals(*market, kSpan);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    const StockTotals& a = got[i];
    const StockTotals& b = expected[i];
    SCOPED_TRACE(b.code);
    EXPECT_EQ(a.code, b.code);
    EXPECT_EQ(a.from, b.from);
    EXPECT_EQ(a.to, b.to);
    EXPECT_EQ(a.open, b.open);
    EXPECT_EQ(a.high, b.high);
    EXPECT_EQ(a.low, b.low);
    EXPECT_EQ(a.close, b.close);
    EXPECT_EQ(a.volume, b.volume);
    EXPECT_EQ(a.value, b.value);
    EXPECT_EQ(a.vwap, b.vwap);
    EXPECT_EQ(a.tradeCount, b.tradeCount);
    EXPECT_EQ(a.dayCount, b.dayCount);
    EXPECT_EQ(a.previousClose, b.previousClose);
    EXPECT_EQ(a.change, b.change);
    EXPECT_EQ(a.highDate, b.highDate);
    EXPECT_EQ(a.lowDate, b.lowDate);
  }
}

TEST_P(MarketTotalsTest, DayTotalsAreThoseOfTheTrades) {
  const auto days = modelDays();
  std::map<int, DayTotals> expected;
  for (const auto& [code, stockDays] : days) {
    std::optional<double> previousClose;
    for (const auto& [day, sums] : stockDays) {
      if (day >= 8) {
        DayTotals& total = expected[day];
        total.date = Date(day, 3, 2017);
        ++total.stockCount;
        if (previousClose) {
          ++(sums.close > *previousClose   ? total.advancers
             : sums.close < *previousClose ? total.decliners
                                           : total.unchanged);
        }
        total.volume += sums.volume;
        total.value += sums.value;
        total.tradeCount += sums.count;
      }
      previousClose = sums.close;
    }
  }
  const std::vector<DayTotals> got = findDayTotals(*market, kSpan);
  ASSERT_EQ(got.size(), expected.size());
  std::size_t i = 0;
  for (const auto& [day, b] : expected) {
    const DayTotals& a = got[i++];
    SCOPED_TRACE(day);
    EXPECT_EQ(a.date, b.date);
    EXPECT_EQ(a.stockCount, b.stockCount);
    EXPECT_EQ(a.advancers, b.advancers);
    EXPECT_EQ(a.decliners, b.decliners);
    EXPECT_EQ(a.unchanged, b.unchanged);
    EXPECT_EQ(a.volume, b.volume);
    EXPECT_EQ(a.value, b.value);
    EXPECT_EQ(a.tradeCount, b.tradeCount);
  }
  // Each kind of day is there: 10 March has AAA up, BBB level and DDD down.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2].advancers + got[2].decliners + got[2].unchanged, 3);
  EXPECT_EQ(got[1].stockCount, 2);  // 9 March: BBB's first day counts in none of the three
  EXPECT_EQ(got[1].advancers + got[1].decliners + got[1].unchanged, 1);
}

// A stock's totals over one day are that day's row.
TEST_P(MarketTotalsTest, StockTotalsOfOneDayAreTheDaysRows) {
  for (int day = 6; day <= 10; ++day) {
    const DateSpan span = DateSpan::ofDay(Date(day, 3, 2017));
    const std::vector<MarketRow> rows = findMarketRows(*market, span);
    const std::vector<StockTotals> totals = findStockTotals(*market, span);
    ASSERT_EQ(totals.size(), rows.size()) << day;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const MarketRow& row = rows[i];
      const StockTotals& total = totals[i];
      SCOPED_TRACE(row.code + " " + row.day.date.toString());
      EXPECT_EQ(total.code, row.code);
      EXPECT_EQ(total.from, row.day.date);
      EXPECT_EQ(total.to, row.day.date);
      EXPECT_EQ(total.open, row.day.open->price);
      EXPECT_EQ(total.high, row.day.high->price);
      EXPECT_EQ(total.low, row.day.low->price);
      EXPECT_EQ(total.close, row.day.close->price);
      EXPECT_EQ(total.volume, row.day.volume);
      EXPECT_EQ(total.value, row.day.value);
      EXPECT_EQ(total.vwap, row.day.vwap);
      EXPECT_EQ(total.tradeCount, row.day.tradeCount);
      EXPECT_EQ(total.previousClose, row.previousClose);
      EXPECT_EQ(total.change, row.change);
    }
  }
}

}  // namespace
