#include "format/summary_writer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "answer/day_summary.h"
#include "tests/unit/small_market.h"
#include "tests/unit/written.h"

namespace {

class SummaryWriterTest : public SmallMarketTest {};
STOCKMARKET_ON_ONE_MARKET(SummaryWriterTest);

TEST_P(SummaryWriterTest, DayWithoutTradesShowsNoPricesInEveryFormat) {
  const std::optional<StockSummary> quiet =
      findStockSummary(*market, "ACME", DateSpan::ofDay(Date(4, 3, 2017)));
  ASSERT_TRUE(quiet);
  EXPECT_EQ(written(*quiet, Format::text, kStockSummaryWriters),
            "code  date      open  high  low  close  volume  value  vwap  trade_count\n"
            "ACME  4/3/2017     -     -    -      -       0      0     -            0\n");
  EXPECT_EQ(written(*quiet, Format::csv, kStockSummaryWriters),
            "code,date,open,high,low,close,volume,value,vwap,trade_count,high_time,low_time\n"
            "ACME,2017-03-04,,,,,0,0,,0,,\n");
  const nlohmann::json day =
      nlohmann::json::parse(written(*quiet, Format::json, kStockSummaryWriters))["days"][0];
  EXPECT_TRUE(day["high_time"].is_null() && day["low_time"].is_null()) << day;
  EXPECT_FALSE(findStockSummary(*market, "NOPE", DateSpan{}));
}

TEST_P(SummaryWriterTest, EveryTradingDayReadsBackFromJson) {
  const std::optional<StockSummary> all = findStockSummary(*market, "ACME", DateSpan{});
  ASSERT_TRUE(all);
  const nlohmann::json document =
      nlohmann::json::parse(written(*all, Format::json, kStockSummaryWriters));
  ASSERT_EQ(document["days"].size(), 2u);
  const nlohmann::json& first = document["days"][0];
  // Clock order: 10:15 AM opens, 12:15 PM comes before 1:05 PM, which closes.
  EXPECT_EQ(first["open"], 12.75);
  EXPECT_EQ(first["close"], -1.0);
  EXPECT_EQ(first["low"], -1.0);
  EXPECT_EQ(first["volume"], 600.0);
  EXPECT_EQ(first["value"], 1275.0 + 2550.0 - 300.0);
  EXPECT_EQ(first["vwap"], (1275.0 + 2550.0 - 300.0) / 600.0);
  EXPECT_EQ(first["trade_count"], 3);
  // The high is at 10:15 AM and at 12:15 PM: the first in clock order is the time of the high.
  EXPECT_EQ(first["high_time"], "10:15:00");
  EXPECT_EQ(first["low_time"], "13:05:00");
  EXPECT_EQ(document["days"][1]["date"], "2017-03-06");
}

// The totals of a busy day are read whole: every digit, no exponent; the average keeps six.
TEST(SummaryWriter, TextWritesTotalsInPlainDigits) {
  DaySummary busy;
  busy.date = Date(5, 3, 2017);
  busy.tradeCount = 161;
  busy.open = busy.high = TimedPrice{23.4, Time(10, 1, 41, true)};
  busy.low = TimedPrice{22.9, Time(3, 19, 34, false)};
  busy.close = TimedPrice{23.1, Time(4, 0, 0, false)};
  busy.volume = 29346400000;
  busy.value = 9119146;
  busy.vwap = 23.253636270909833;
  DaySummary noisy = busy;
  noisy.volume = 0.1 + 0.2;
  noisy.value = 1234567.891;
  noisy.vwap = 1234567.891;
  EXPECT_EQ(
      written(StockSummary{"ACME", {busy, noisy}}, Format::text, kStockSummaryWriters),
      "code  date      open  high   low  close       volume        value     vwap  trade_count\n"
      "ACME  5/3/2017  23.4  23.4  22.9   23.1  29346400000      9119146  23.2536          161\n"
      "ACME  5/3/2017  23.4  23.4  22.9   23.1          0.3  1234567.891  1234568          161\n");
}

}  // namespace
