/*
 * Looks up the report of one stock and day through findPriceChangeReport on the small market, and
 * separates a day without trades from a code that yields no report.
 */
#include "answer/price_change_report.h"

#include <gtest/gtest.h>

#include "tests/unit/small_market.h"

namespace {

class PriceChangeReportTest : public SmallMarketTest {};
STOCKMARKET_ON_EVERY_MARKET(PriceChangeReportTest);

// The report reads the stored day in place: its trades in stored order, repeats dropped.
TEST_P(PriceChangeReportTest, HoldsTheStoredDayOrAnEmptyOne) {
  const std::optional<PriceChangeReport> report =
      findPriceChangeReport(*market, "ACME", kSmallMarketDay);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->code, "ACME");
  EXPECT_EQ(report->date, kSmallMarketDay);
  ASSERT_NE(report->trades, nullptr);
  ASSERT_EQ(report->trades->size(), 3);
  EXPECT_EQ(report->trades->getAt(0).getTime(), Time(10, 15, 0, true));
  // A known stock with a quiet day still gets a report, and its trades pointer leads to an empty
  // day, so callers need not test for null.
  const std::optional<PriceChangeReport> quiet =
      findPriceChangeReport(*market, "ACME", Date(7, 3, 2017));
  ASSERT_TRUE(quiet);
  ASSERT_NE(quiet->trades, nullptr);
  EXPECT_EQ(quiet->trades->size(), 0);
  // The empty code gives no report at all, even on a day that has trades.
  EXPECT_FALSE(findPriceChangeReport(*market, "", kSmallMarketDay));
}

}  // namespace
