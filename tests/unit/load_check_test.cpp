#include "answer/load_check.h"

#include <gtest/gtest.h>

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

}  // namespace
