#include "answer/extreme_price.h"

#include <gtest/gtest.h>

#include <vector>

#include "answer/price_change_report.h"
#include "answer/stock_list.h"
#include "tests/unit/small_market.h"

namespace {

class ExtremePriceTest : public SmallMarketTest {};
STOCKMARKET_ON_EVERY_MARKET(ExtremePriceTest);

const Date& kDay = kSmallMarketDay;

TEST_P(ExtremePriceTest, FindsTheExtremeAndEveryTimeAtItInStoredOrder) {
  const std::optional<ExtremePrice> highest =
      findExtremePrice(*market, "ACME", DateSpan::ofDay(kDay), Extreme::highest);
  ASSERT_TRUE(highest);
  EXPECT_EQ(highest->code, "ACME");
  EXPECT_EQ(highest->price, 12.75);
  EXPECT_EQ(highest->timesOfTheDay(),
            (std::vector<Time>{Time(10, 15, 0, true), Time(12, 15, 0, false)}));
  const std::optional<ExtremePrice> lowest =
      findExtremePrice(*market, "ACME", DateSpan::ofDay(kDay), Extreme::lowest);
  ASSERT_TRUE(lowest);
  EXPECT_EQ(lowest->price, -1.0);  // a real price, not "no trade"
  EXPECT_EQ(lowest->timesOfTheDay(), std::vector<Time>{Time(1, 5, 0, false)});
}

// Codes are compared as plain bytes: no case folding, no trimming.
TEST_P(ExtremePriceTest, DayWithoutTradesHasNoPriceAndUnknownCodeNoAnswer) {
  const std::optional<ExtremePrice> quiet =
      findExtremePrice(*market, "ACME", DateSpan::ofDay(Date(7, 3, 2017)), Extreme::highest);
  ASSERT_TRUE(quiet);
  EXPECT_FALSE(quiet->price);
  EXPECT_TRUE(quiet->days.empty());
  EXPECT_FALSE(findExtremePrice(*market, "acme", DateSpan::ofDay(kDay), Extreme::highest));
  EXPECT_FALSE(findPriceChangeReport(*market, "", DateSpan::ofDay(kDay)));
  EXPECT_FALSE(listTradingDays(*market, "ACME "));
}

}  // namespace
