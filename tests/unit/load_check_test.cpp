#include "answer/load_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/unit/small_market.h"

namespace {

class LoadCheckTest : public SmallMarketTest {};
STOCKMARKET_ON_EVERY_MARKET(LoadCheckTest);

// The lazy market's report comes out as the full load's, for the market as a whole.
TEST_P(LoadCheckTest, ASkippedFileMakesTheLoadUnclean) {
  const LoadCheck check = checkLoad(*market);
  EXPECT_FALSE(check.clean);
  ASSERT_NE(check.report, nullptr);
  EXPECT_TRUE(check.report->codeIndexRead);
  EXPECT_EQ(check.report->salesIndexesRead, 2u);
  EXPECT_EQ(check.report->salesFilesRead, 2u);
  ASSERT_EQ(check.report->skippedSalesFiles.size(), 1u);
  EXPECT_EQ(check.report->skippedSalesFiles[0].path, pathOf("ACME/gone.csv"));
  EXPECT_EQ(check.report->tradesKept, 8u);
}

// The first lines that did not read cleanly are kept in load order, across the files of a stock
// and across stocks, up to kPlacesKept of them; the rest are counted.
TEST_P(LoadCheckTest, KeepsTheFirstUncleanLinesInLoadOrderAndCountsThemAll) {
  // A's files hold 15 and 10 such lines ("am" is read as PM), B's 5: the places kept end in A's
  // second file, and the count goes on past them.
  const auto linesOfAm = [](int count) {
    std::string text = "Date,Price,Volume\nheader\n";
    for (int i = 0; i < count; ++i) text += "6/3/2017 10:00:" + std::to_string(i) + " am,1,1\n";
    return text;
  };
  folder.put("code_index.txt", "A\nB\n");
  folder.put("A/sales_index.txt", "a.csv\nb.csv\n");
  folder.put("A/a.csv", linesOfAm(15));
  folder.put("A/b.csv", linesOfAm(10));
  folder.put("B/sales_index.txt", "b.csv\n");
  folder.put("B/b.csv", linesOfAm(5));
  market = openMarket(folder, GetParam(), {"A", "B"}, true);

  std::vector<std::pair<std::string, std::uint64_t>> expected;
  for (std::uint64_t line = 3; line < 3 + 15; ++line)
    expected.emplace_back(pathOf("A/a.csv"), line);
  for (std::uint64_t line = 3; line < 3 + 5; ++line) expected.emplace_back(pathOf("A/b.csv"), line);
  ASSERT_EQ(expected.size(), LoadReport::kPlacesKept);
  const LoadCheck check = checkLoad(*market);
  EXPECT_FALSE(check.clean);
  EXPECT_EQ(check.report->uncleanLines, 30u);
  std::vector<std::pair<std::string, std::uint64_t>> kept;
  for (const LoadReport::Place& place : check.report->firstUncleanLines) {
    kept.emplace_back(place.path, place.line);
    EXPECT_STREQ(place.reason, "am is read as PM");
  }
  EXPECT_EQ(kept, expected);
}

}  // namespace
