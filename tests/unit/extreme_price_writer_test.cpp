#include "format/extreme_price_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "answer/extreme_price.h"
#include "tests/unit/small_market.h"
#include "tests/unit/written.h"

namespace {

class ExtremePriceWriterTest : public SmallMarketTest {};
STOCKMARKET_ON_ONE_MARKET(ExtremePriceWriterTest);

TEST_P(ExtremePriceWriterTest, TextIsTheMenusBlockWithEveryTimeAtThePrice) {
  const std::optional<ExtremePrice> highest =
      findExtremePrice(*market, "ACME", DateSpan::ofDay(kSmallMarketDay), Extreme::highest);
  ASSERT_TRUE(highest);
  EXPECT_EQ(written(*highest, Format::text, kExtremePriceWriters),
            "Stock code: ACME\nDate: 5/3/2017\nHighest price: 12.75\nStart time(s): \n"
            "10:15:0 AM\n12:15:0 PM\n");
}

TEST_P(ExtremePriceWriterTest, DayWithoutTradesIsMinusOneInTextAndNoPriceForPrograms) {
  const std::optional<ExtremePrice> quiet =
      findExtremePrice(*market, "ACME", DateSpan::ofDay(Date(7, 3, 2017)), Extreme::highest);
  ASSERT_TRUE(quiet);
  EXPECT_EQ(written(*quiet, Format::text, kExtremePriceWriters),
            "Stock code: ACME\nDate: 7/3/2017\nHighest price: -1\nStart time(s): \n");
  EXPECT_EQ(written(*quiet, Format::csv, kExtremePriceWriters),
            "code,date,extreme,price,time\nACME,2017-03-07,highest,,\n");
  EXPECT_EQ(written(*quiet, Format::json, kExtremePriceWriters),
            "{\"code\":\"ACME\",\"date\":\"2017-03-07\",\"extreme\":\"highest\",\"price\":null,"
            "\"times\":[]}\n");
}

// Over a span: the price once, then a Date line with the times of each day that reached it; the
// lowest of ACME (-1) is on the 5th only, its highest (13) on the 6th only.
TEST_P(ExtremePriceWriterTest, SpanHasADateLinePerDayAtTheExtremeAndAnOpenSideIsNull) {
  const std::optional<ExtremePrice> lowest =
      findExtremePrice(*market, "ACME", DateSpan{std::nullopt, Date(6, 3, 2017)}, Extreme::lowest);
  ASSERT_TRUE(lowest);
  EXPECT_EQ(written(*lowest, Format::text, kExtremePriceWriters),
            "Stock code: ACME\nLowest price: -1\nDate: 5/3/2017\nStart time(s): \n1:5:0 PM\n");
  EXPECT_EQ(written(*lowest, Format::json, kExtremePriceWriters),
            "{\"code\":\"ACME\",\"from\":null,\"to\":\"2017-03-06\",\"extreme\":\"lowest\","
            "\"price\":-1,\"days\":[{\"date\":\"2017-03-05\",\"times\":[\"13:05:00\"]}]}\n");
  const std::optional<ExtremePrice> quiet =
      findExtremePrice(*market, "ACME", DateSpan{Date(7, 3, 2017), std::nullopt}, Extreme::highest);
  ASSERT_TRUE(quiet);
  EXPECT_EQ(written(*quiet, Format::text, kExtremePriceWriters),
            "Stock code: ACME\nHighest price: -1\n");
}

// The extreme is known without a trade: csv and ndjson keep it, as json does, so a highest and a
// lowest of a quiet span in one table can be told apart.
TEST_P(ExtremePriceWriterTest, SpanWithoutTradesStillNamesItsExtremeForPrograms) {
  const std::optional<ExtremePrice> quiet =
      findExtremePrice(*market, "ACME", DateSpan{Date(7, 3, 2017), std::nullopt}, Extreme::highest);
  ASSERT_TRUE(quiet);
  EXPECT_EQ(written(*quiet, Format::csv, kExtremePriceWriters),
            "code,date,extreme,price,time\nACME,,highest,,\n");
  EXPECT_EQ(written(*quiet, Format::ndjson, kExtremePriceWriters),
            "{\"code\":\"ACME\",\"date\":null,\"extreme\":\"highest\",\"price\":null,"
            "\"time\":null}\n");
}

}  // namespace
