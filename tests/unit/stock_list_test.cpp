/*
 * Asks the small market for its stocks and for one stock's trading days, and expects equal answers
 * from each market kind the suite is instantiated with.
 */
#include "answer/stock_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/unit/small_market.h"

namespace {

class StockListTest : public SmallMarketTest {};
STOCKMARKET_ON_EVERY_MARKET(StockListTest);

TEST_P(StockListTest, OneRowPerStockInCodeOrderAndOneStocksDaysEarliestFirst) {
  const std::vector<ListedStock> rows = listStocks(*market);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].code, "ACME");
  EXPECT_EQ(rows[0].dayCount, 2);
  EXPECT_EQ(rows[0].firstDate, kSmallMarketDay);
  EXPECT_EQ(rows[0].lastDate, Date(6, 3, 2017));
  // Summed over the days: 3 trades on 5/3/2017 and 1 on 6/3/2017.
  EXPECT_EQ(rows[0].tradeCount, 4);
  EXPECT_EQ(rows[1].code, kHostileCode);
  EXPECT_EQ(rows[1].dayCount, 1);
  EXPECT_EQ(rows[1].tradeCount, 4);
  const std::optional<TradingDays> days = listTradingDays(*market, "ACME");
  ASSERT_TRUE(days);
  ASSERT_EQ(days->days.size(), 2u);
  EXPECT_EQ(days->days[0].date, kSmallMarketDay);
  EXPECT_EQ(days->days[0].tradeCount, 3);
  EXPECT_EQ(days->days[1].date, Date(6, 3, 2017));
  EXPECT_EQ(days->days[1].tradeCount, 1);
  // The trailing blank is not trimmed, and an unknown code gives no answer rather than an empty
  // list.
  EXPECT_FALSE(listTradingDays(*market, "ACME "));
}

}  // namespace
