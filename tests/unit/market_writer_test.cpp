#include "format/market_writer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/unit/small_market.h"
#include "tests/unit/written.h"

namespace {

class MarketWriterTest : public SmallMarketTest {};
STOCKMARKET_ON_ONE_MARKET(MarketWriterTest);

// ACME's first day has no day before it, its second has: prev_close, change and gap are absent
// on the first row only, '-' in text, empty in csv, null in json.
TEST_P(MarketWriterTest, TheFirstDayHasNoPreviousCloseInEveryFormat) {
  const std::vector<MarketRow> rows =
      findMarketRows(*market, DateSpan{kSmallMarketDay, Date(6, 3, 2017)});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(written(std::vector<MarketRow>(rows.begin(), rows.begin() + 2), Format::text,
                    kMarketRowsWriters),
            "code  date       open   high  low  close  volume  value   vwap  trade_count"
            "  prev_close  change  gap\n"
            "ACME  5/3/2017  12.75  12.75   -1     -1     600   3525  5.875            3"
            "           -       -    -\n"
            "ACME  6/3/2017     13     13   13     13       1     13     13            1"
            "          -1     -14  -14\n");
  const std::string csv = written(rows, Format::csv, kMarketRowsWriters);
  EXPECT_EQ(csv.substr(0, csv.find('\n', csv.find('\n') + 1) + 1),
            "code,date,open,high,low,close,volume,value,vwap,trade_count,high_time,low_time,"
            "prev_close,change,gap\n"
            "ACME,2017-03-05,12.75,12.75,-1,-1,600,3525,5.875,3,10:15:00,13:05:00,,,\n");
  const nlohmann::json document =
      nlohmann::json::parse(written(rows, Format::json, kMarketRowsWriters));
  ASSERT_EQ(document["rows"].size(), 3u);
  EXPECT_TRUE(document["rows"][0]["prev_close"].is_null());
  EXPECT_EQ(document["rows"][1]["prev_close"], -1.0);
  EXPECT_EQ(document["rows"][1]["change"], -14.0);
  EXPECT_EQ(document["rows"][1]["gap"], -14.0);
  EXPECT_EQ(document["rows"][2]["code"], kHostileCode);
}

}  // namespace
