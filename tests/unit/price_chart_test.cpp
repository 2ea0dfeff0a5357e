#include "answer/price_chart.h"

#include <gtest/gtest.h>

#include "tests/unit/small_market.h"

namespace {

// A layout of ten columns over the whole day that keeps the trades of a smaller day, and at most
// five candles.
ChartLayout tenColumns() {
  ChartLayout layout;
  layout.day = [](const DaySummary&) { return EnvelopeShape{10, 0, 86400, true}; };
  layout.candles = [](const std::vector<DaySummary>&) { return std::size_t{5}; };
  return layout;
}

class PriceChartTest : public SmallMarketTest {};
STOCKMARKET_ON_EVERY_MARKET(PriceChartTest);

TEST_P(PriceChartTest, ADateGivesTheDayAndNoDateEveryTradingDay) {
  const std::optional<PriceChart> day =
      findPriceChart(*market, "ACME", kSmallMarketDay, tenColumns());
  ASSERT_TRUE(day);
  EXPECT_EQ(day->code, "ACME");
  EXPECT_EQ(day->date, kSmallMarketDay);
  EXPECT_EQ(day->day.trades, 3);
  EXPECT_EQ(day->envelope.columns.size(), 10u);
  EXPECT_EQ(day->trades.size(), 3u);
  EXPECT_TRUE(day->days.empty());
  const std::optional<PriceChart> all = findPriceChart(*market, "ACME", std::nullopt, tenColumns());
  ASSERT_TRUE(all);
  EXPECT_FALSE(all->date);
  ASSERT_EQ(all->days.size(), 2u);
  EXPECT_EQ(all->days[1].date, Date(6, 3, 2017));
  EXPECT_EQ(all->candles.size(), 2u);
  EXPECT_FALSE(findPriceChart(*market, "NOPE", kSmallMarketDay, tenColumns()));
}

}  // namespace
