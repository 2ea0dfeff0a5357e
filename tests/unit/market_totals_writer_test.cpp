#include "format/market_totals_writer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/unit/small_market.h"
#include "tests/unit/written.h"

namespace {

class MarketTotalsWriterTest : public SmallMarketTest {};
STOCKMARKET_ON_ONE_MARKET(MarketTotalsWriterTest);

// The totals of the small market's two days: a stock without a close before the span has '-' in
// text and null in json, and the columns are named alike in every format.
TEST_P(MarketTotalsWriterTest, AbsentValuesAndColumnNamesInEveryFormat) {
  const DateSpan span{kSmallMarketDay, Date(6, 3, 2017)};
  const std::vector<StockTotals> stocks = findStockTotals(*market, span);
  ASSERT_FALSE(stocks.empty());
  const std::string text = written(std::vector<StockTotals>(stocks.begin(), stocks.begin() + 1),
                                   Format::text, kStockTotalsWriters);
  EXPECT_EQ(text,
            "code  from      to         open  high  low  close  volume  value     vwap"
            "  trade_count  day_count  prev_close  change  high_date  low_date\n"
            "ACME  5/3/2017  6/3/2017  12.75    13   -1     13     601   3538  5.88686"
            "            4          2           -       -  6/3/2017   5/3/2017\n");
  EXPECT_EQ(written(stocks, Format::csv, kStockTotalsWriters).substr(0, 40),
            "code,from,to,open,high,low,close,volume,");
  const nlohmann::json stock =
      nlohmann::json::parse(written(stocks, Format::json, kStockTotalsWriters))["rows"][0];
  EXPECT_EQ(stock["code"], "ACME");
  EXPECT_EQ(stock["from"], "2017-03-05");
  EXPECT_EQ(stock["to"], "2017-03-06");
  EXPECT_TRUE(stock["prev_close"].is_null());
  EXPECT_TRUE(stock["change"].is_null());

  const std::vector<DayTotals> days = findDayTotals(*market, span);
  EXPECT_EQ(written(days, Format::csv, kDayTotalsWriters).substr(0, 74),
            "date,stock_count,advancers,decliners,unchanged,volume,value,trade_count\n20");
  const nlohmann::json day =
      nlohmann::json::parse(written(days, Format::json, kDayTotalsWriters))["rows"][1];
  EXPECT_EQ(day["date"], "2017-03-06");
  EXPECT_EQ(day["stock_count"], 1);
  EXPECT_EQ(day["advancers"], 1);  // ACME's close of 13 against its -1 of the day before
}

}  // namespace
