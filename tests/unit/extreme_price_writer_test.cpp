#include "format/extreme_price_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "answer/extreme_price.h"
#include "tests/unit/small_market.h"
#include "tests/unit/written.h"

namespace {

class ExtremePriceWriterTest : public SmallMarketTest {};
STOCKMARKET_ON_EVERY_MARKET(ExtremePriceWriterTest);

TEST_P(ExtremePriceWriterTest, TextIsTheMenusBlockWithEveryTimeAtThePrice) {
  const std::optional<ExtremePrice> highest =
      findExtremePrice(*market, "ACME", kSmallMarketDay, Extreme::highest);
  ASSERT_TRUE(highest);
  EXPECT_EQ(written(*highest, Format::text, kExtremePriceWriters),
            "Stock code: ACME\nDate: 5/3/2017\nHighest price: 12.75\nStart time(s): \n"
            "10:15:0 AM\n12:15:0 PM\n");
}

TEST_P(ExtremePriceWriterTest, DayWithoutTradesIsMinusOneInTextAndNoPriceForPrograms) {
  const std::optional<ExtremePrice> quiet =
      findExtremePrice(*market, "ACME", Date(7, 3, 2017), Extreme::highest);
  ASSERT_TRUE(quiet);
  EXPECT_EQ(written(*quiet, Format::text, kExtremePriceWriters),
            "Stock code: ACME\nDate: 7/3/2017\nHighest price: -1\nStart time(s): \n");
  EXPECT_EQ(written(*quiet, Format::csv, kExtremePriceWriters),
            "code,date,extreme,price,time\nACME,2017-03-07,highest,,\n");
  EXPECT_EQ(written(*quiet, Format::json, kExtremePriceWriters),
            "{\"code\":\"ACME\",\"date\":\"2017-03-07\",\"extreme\":\"highest\",\"price\":null,"
            "\"times\":[]}\n");
}

}  // namespace
