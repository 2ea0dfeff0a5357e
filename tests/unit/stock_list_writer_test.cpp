#include "format/stock_list_writer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "answer/stock_list.h"
#include "tests/unit/small_market.h"
#include "tests/unit/written.h"

namespace {

class StockListWriterTest : public SmallMarketTest {};
STOCKMARKET_ON_ONE_MARKET(StockListWriterTest);

TEST_P(StockListWriterTest, ListsEveryStockAndItsDaysInEveryFormat) {
  // Columns are padded to the widest cell, here the hostile code's 7 characters with its tab
  // counted as one.
  EXPECT_EQ(written(listStocks(*market), Format::text, kStockListWriters),
            "ACME     2  5/3/2017  6/3/2017  4\n"
            "X,Y\"Z\tW  1  5/3/2017  5/3/2017  4\n");
  // CSV puts the hostile code in quotes and doubles the quote inside it; dates turn from
  // day/month/year to year-month-day.
  EXPECT_EQ(written(listStocks(*market), Format::csv, kStockListWriters),
            "code,day_count,first_date,last_date,trade_count\n"
            "ACME,2,2017-03-05,2017-03-06,4\n"
            "\"X,Y\"\"Z\tW\",1,2017-03-05,2017-03-05,4\n");
  const std::optional<TradingDays> days = listTradingDays(*market, "ACME");
  ASSERT_TRUE(days);
  EXPECT_EQ(written(*days, Format::text, kTradingDaysWriters), "5/3/2017  3\n6/3/2017  1\n");
  // Parsed before comparing, so key order and spacing do not matter.
  const nlohmann::json document =
      nlohmann::json::parse(written(*days, Format::json, kTradingDaysWriters));
  EXPECT_EQ(document, nlohmann::json::parse(R"({"code":"ACME","days":[)"
                                            R"({"date":"2017-03-05","trade_count":3},)"
                                            R"({"date":"2017-03-06","trade_count":1}]})"));
}

}  // namespace
