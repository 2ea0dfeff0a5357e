#include "load/filtered_market.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "answer/day_summary.h"
#include "answer/market_rows.h"
#include "answer/price_change_report.h"
#include "answer/stock_list.h"
#include "tests/unit/small_market.h"

namespace {

using FilteredMarketTest = SmallMarketTest;
STOCKMARKET_ON_EVERY_MARKET(FilteredMarketTest);

const DateSpan kDay{kSmallMarketDay, kSmallMarketDay};

// 12:15 PM is the window's first second and 1:05 PM its end: ACME's trades at both are one in and
// one out, on every answer alike.
TEST_P(FilteredMarketTest, AnswersReadOnlyTheTradesOfTheWindow) {
  const FilteredMarket filtered(*market, {ClockWindow{44100, 47100}, std::nullopt}, std::nullopt);
  const std::optional<StockSummary> summary = findStockSummary(filtered, "ACME", kDay);
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->days.at(0).volume, 200);
  EXPECT_EQ(summary->days.at(0).tradeCount, 1);
  EXPECT_EQ(findPriceChangeReport(filtered, "ACME", kDay)->days.at(0).trades->size(), 1);
  const std::vector<MarketRow> rows = findMarketRows(filtered, kDay);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].code, kHostileCode);
  EXPECT_EQ(rows[1].day.volume, 1e308);  // 12:15 PM alone: not 12:30 AM, 1:05 PM or 13:0:0 PM
  EXPECT_EQ(rows[1].day.tradeCount, 1);
}

// A day without a trade of the minimum leaves the stock's days, and the close before a day is
// that of the kept trades.
TEST_P(FilteredMarketTest, AMinimumVolumeKeepsTradesOfAtLeastThatManyShares) {
  const FilteredMarket filtered(*market, {std::nullopt, 200.0}, std::nullopt);
  const std::vector<ListedStock> stocks = listStocks(filtered);
  ASSERT_EQ(stocks.size(), 2u);
  EXPECT_EQ(stocks[0].dayCount, 1);
  EXPECT_EQ(stocks[0].tradeCount, 2);  // 200 and 300 shares, not 100 nor the next day's 1
  EXPECT_EQ(stocks[1].tradeCount, 1);
  const FilteredMarket ones(*market, {std::nullopt, 1.0}, std::nullopt);
  const std::vector<MarketRow> next = findMarketRows(ones, {Date(6, 3, 2017), std::nullopt});
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].previousClose, -1);  // 1:05 PM of the day before, 300 shares
  // A time no clock shows keeps its place and its text through the filter.
  const FilteredMarket twos(*market, {std::nullopt, 2.0}, std::nullopt);
  const std::optional<PriceChangeReport> hostile = findPriceChangeReport(twos, kHostileCode, kDay);
  const StoredDay& kept = *hostile->days.at(0).trades;
  ASSERT_EQ(kept.size(), 3);
  EXPECT_EQ(kept.getAt(2).getTime(), Time(13, 0, 0, false));
}

TEST_P(FilteredMarketTest, WalksGoThroughTheListedCodesAndTellTheAbsent) {
  const FilteredMarket listed(*market, {}, std::vector<std::string>{"-X", "ABSENT", kHostileCode});
  EXPECT_EQ(listed.absentCodes(), (std::vector<std::string>{"-X", "ABSENT"}));
  const std::vector<ListedStock> stocks = listStocks(listed);
  ASSERT_EQ(stocks.size(), 1u);
  EXPECT_EQ(stocks[0].code, kHostileCode);
  EXPECT_EQ(stocks[0].tradeCount, 4);
  EXPECT_EQ(listed.absentCodes(), (std::vector<std::string>{"-X", "ABSENT"}));
  EXPECT_NE(listed.find("ACME"), nullptr);  // asked by its code, a stock need not be listed
}

// Without a filter the market hands out its own stocks, so an answer costs what it costs there.
TEST_P(FilteredMarketTest, WithoutAFilterTheStocksAreTheMarketsOwn) {
  const FilteredMarket listed(*market, {}, std::vector<std::string>{"ACME"});
  const Stock* own = market->find("ACME");
  EXPECT_EQ(listed.find("ACME"), own);
}

TEST(CodesListedIn, ReadsCodesAsTheCodeIndexDoes) {
  const struct {
    const char* text;
    std::vector<std::string> codes;
  } cases[] = {
      {"", {}},
      {"B\nA\n\nB\n", {"A", "B"}},
      {"A,B\r\n-C\n C \n", {" C ", "-C", "A,B"}},
      {"A\r\n\r\nB\r", {"A", "B\r"}},  // a CR alone is an empty line; the last line keeps it
  };
  for (const auto& c : cases) EXPECT_EQ(codesListedIn(c.text), c.codes) << c.text;
}

}  // namespace
