#include "answer/price_change_report.h"

#include <gtest/gtest.h>

#include "tests/unit/small_market.h"

namespace {

class PriceChangeReportTest : public SmallMarketTest {};
STOCKMARKET_ON_EVERY_MARKET(PriceChangeReportTest);

// The report reads the stored day in place: its trades in stored order, repeats dropped.
TEST_P(PriceChangeReportTest, HoldsTheStoredDayOrAnEmptyOne) {
  const std::optional<PriceChangeReport> report =
      findPriceChangeReport(*market, "ACME", DateSpan::ofDay(kSmallMarketDay));
  ASSERT_TRUE(report);
  EXPECT_EQ(report->code, "ACME");
  ASSERT_EQ(report->days.size(), 1u);
  EXPECT_EQ(report->days[0].date, kSmallMarketDay);
  ASSERT_NE(report->days[0].trades, nullptr);
  ASSERT_EQ(report->days[0].trades->size(), 3);
  EXPECT_EQ(report->days[0].trades->getAt(0).getTime(), Time(10, 15, 0, true));
  const std::optional<PriceChangeReport> quiet =
      findPriceChangeReport(*market, "ACME", DateSpan::ofDay(Date(7, 3, 2017)));
  ASSERT_TRUE(quiet);
  ASSERT_EQ(quiet->days.size(), 1u);
  ASSERT_NE(quiet->days[0].trades, nullptr);
  EXPECT_EQ(quiet->days[0].trades->size(), 0);
  EXPECT_FALSE(findPriceChangeReport(*market, "", DateSpan::ofDay(kSmallMarketDay)));
}

}  // namespace
