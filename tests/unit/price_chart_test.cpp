#include "answer/price_chart.h"

#include <gtest/gtest.h>

#include "tests/unit/small_market.h"

namespace {

class PriceChartTest : public SmallMarketTest {};
STOCKMARKET_ON_EVERY_MARKET(PriceChartTest);

TEST_P(PriceChartTest, ADateGivesTheDayInPlaceAndNoDateEveryTradingDay) {
  const std::optional<PriceChart> day = findPriceChart(*market, "ACME", kSmallMarketDay);
  ASSERT_TRUE(day);
  EXPECT_EQ(day->code, "ACME");
  EXPECT_EQ(day->date, kSmallMarketDay);
  EXPECT_EQ(day->day.trades, 3);
  ASSERT_NE(day->trades, nullptr);
  EXPECT_EQ(day->trades->size(), 3);
  EXPECT_TRUE(day->days.empty());
  const std::optional<PriceChart> all = findPriceChart(*market, "ACME", std::nullopt);
  ASSERT_TRUE(all);
  EXPECT_FALSE(all->date);
  ASSERT_EQ(all->days.size(), 2u);
  EXPECT_EQ(all->days[1].date, Date(6, 3, 2017));
  EXPECT_FALSE(findPriceChart(*market, "NOPE", kSmallMarketDay));
}

}  // namespace
