#include "answer/market_rows.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "tests/unit/small_market.h"

namespace {

// GAP trades on 6, 7 and 9 March but not on 8 March; NEW from 9 March only; OLD on 6 March only.
class MarketRowsTest : public ::testing::TestWithParam<MarketKind> {
 protected:
  void SetUp() override {
    folder.put("code_index.txt", "GAP\nNEW\nOLD\n");
    // 12 PM is stored after 3 PM but comes before it on the clock: the close of 6 March is 24.
    folder.putStock("GAP", {"6/3/2017 10:00:00 AM,20,10", "6/3/2017 12:00:00 PM,25,10",
                            "6/3/2017 3:00:00 PM,24,1", "7/3/2017 10:00:00 AM,30,10",
                            "9/3/2017 10:00:00 AM,33,10"});
    folder.putStock("NEW", {"9/3/2017 11:00:00 AM,5,10"});
    folder.putStock("OLD", {"6/3/2017 11:00:00 AM,7,10"});
    market = openMarket(folder, GetParam(), {"GAP", "NEW", "OLD"});
  }

  MarketFolder folder;
  std::unique_ptr<Market> market;
};
STOCKMARKET_ON_EVERY_MARKET(MarketRowsTest);

TEST_P(MarketRowsTest, PreviousCloseComesFromBeforeTheSpanAndAcrossAMissingDay) {
  const std::vector<MarketRow> ninth =
      findMarketRows(*market, {Date(9, 3, 2017), Date(9, 3, 2017)});
  ASSERT_EQ(ninth.size(), 2u);
  EXPECT_EQ(ninth[0].code, "GAP");
  EXPECT_EQ(ninth[0].previousClose, 30);  // 7 March; 8 March has no trades
  EXPECT_DOUBLE_EQ(*ninth[0].change, 33.0 / 30 - 1);
  EXPECT_DOUBLE_EQ(*ninth[0].gap, 33.0 / 30 - 1);
  EXPECT_EQ(ninth[1].code, "NEW");
  EXPECT_FALSE(ninth[1].previousClose);
  EXPECT_FALSE(ninth[1].change);

  const std::vector<MarketRow> span = findMarketRows(*market, {Date(7, 3, 2017), std::nullopt});
  ASSERT_EQ(span.size(), 3u);
  EXPECT_EQ(span[0].day.date, Date(7, 3, 2017));
  EXPECT_EQ(span[0].previousClose, 24);  // the close of 6 March is 3 PM, before the span
  EXPECT_DOUBLE_EQ(*span[0].gap, 30.0 / 24 - 1);
  EXPECT_EQ(span[1].day.date, Date(9, 3, 2017));
  EXPECT_EQ(span[1].previousClose, 30);
  EXPECT_EQ(span[2].code, "NEW");
}

// A previous close of 0 (a price that did not read) or -0 gives no change rather than an infinite
// one, whether it lies before the span or in it.
TEST_P(MarketRowsTest, PreviousCloseOfZeroGivesNoChangeNorGap) {
  folder.put("code_index.txt", "ZERO\n");
  folder.putStock("ZERO", {"6/3/2017 10:00:00 AM,0,10", "7/3/2017 10:00:00 AM,2,10",
                           "8/3/2017 10:00:00 AM,-0,10", "9/3/2017 10:00:00 AM,3,10"});
  market = openMarket(folder, GetParam(), {"ZERO"});
  const struct {
    double previousClose;
    std::optional<double> change;
  } expected[] = {{0, std::nullopt}, {2, -1.0}, {-0.0, std::nullopt}};
  const std::vector<MarketRow> rows = findMarketRows(*market, {Date(7, 3, 2017), std::nullopt});
  ASSERT_EQ(rows.size(), std::size(expected));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].previousClose, expected[i].previousClose) << rows[i].day.date.toString();
    EXPECT_EQ(rows[i].change, expected[i].change) << rows[i].day.date.toString();
    EXPECT_EQ(rows[i].gap, expected[i].change) << rows[i].day.date.toString();  // a trade a day
  }
}

TEST_P(MarketRowsTest, SummaryOverASpanHasARowPerTradingDayOnly) {
  const std::optional<StockSummary> summary =
      findStockSummary(*market, "GAP", DateSpan{Date(6, 3, 2017), Date(9, 3, 2017)});
  ASSERT_TRUE(summary);
  std::vector<Date> dates;
  for (const DaySummary& day : summary->days) dates.push_back(day.date);
  EXPECT_EQ(dates, (std::vector<Date>{Date(6, 3, 2017), Date(7, 3, 2017), Date(9, 3, 2017)}));
  // A span of one day is that day, with or without trades, as a DATE is.
  const std::optional<StockSummary> quiet =
      findStockSummary(*market, "GAP", DateSpan{Date(8, 3, 2017), Date(8, 3, 2017)});
  ASSERT_TRUE(quiet);
  ASSERT_EQ(quiet->days.size(), 1u);
  EXPECT_EQ(quiet->days[0].date, Date(8, 3, 2017));
  EXPECT_EQ(quiet->days[0].tradeCount, 0);
  EXPECT_FALSE(findStockSummary(*market, "NONE", DateSpan{}));
}

}  // namespace
