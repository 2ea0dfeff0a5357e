#include "format/bars_writer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/unit/small_market.h"
#include "tests/unit/written.h"

namespace {

class BarsWriterTest : public SmallMarketTest {};
STOCKMARKET_ON_ONE_MARKET(BarsWriterTest);

TEST_P(BarsWriterTest, TimesAsTheClockShowsThemInTextAndOnTheTwentyFourHourClockForPrograms) {
  const std::optional<StockBars> bars =
      findBars(*market, "ACME", DateSpan{kSmallMarketDay, kSmallMarketDay}, 3600);
  ASSERT_TRUE(bars);
  EXPECT_EQ(written(*bars, Format::text, kStockBarsWriters),
            "code  date          start          end   open   high    low  close  volume  value"
            "   vwap  trade_count\n"
            "ACME  5/3/2017  10:0:0 AM  10:59:59 AM  12.75  12.75  12.75  12.75     100   1275"
            "  12.75            1\n"
            "ACME  5/3/2017  12:0:0 PM  12:59:59 PM  12.75  12.75  12.75  12.75     200   2550"
            "  12.75            1\n"
            "ACME  5/3/2017   1:0:0 PM   1:59:59 PM     -1     -1     -1     -1     300   -300"
            "     -1            1\n");
  const std::string tsv = written(*bars, Format::tsv, kStockBarsWriters);
  EXPECT_EQ(
      tsv.substr(0, tsv.find('\n', tsv.find('\n') + 1) + 1),
      "code\tdate\tstart\tend\topen\thigh\tlow\tclose\tvolume\tvalue\tvwap\ttrade_count\tdatetime\n"
      "ACME\t2017-03-05\t10:00:00\t10:59:59\t12.75\t12.75\t12.75\t12.75\t100\t1275\t12.75\t1\t"
      "2017-03-05T10:00:00\n");
  const nlohmann::json document =
      nlohmann::json::parse(written(*bars, Format::json, kStockBarsWriters));
  EXPECT_EQ(document["code"], "ACME");
  ASSERT_EQ(document["bars"].size(), 3u);
  EXPECT_EQ(document["bars"][1]["start"], "12:00:00");
  EXPECT_EQ(document["bars"][2]["end"], "13:59:59");
  EXPECT_EQ(document["bars"][2]["trade_count"], 1);
  EXPECT_EQ(document["bars"][2]["datetime"], "2017-03-05T13:00:00");
}

}  // namespace
