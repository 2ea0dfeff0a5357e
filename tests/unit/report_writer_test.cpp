#include "format/report_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "answer/price_change_report.h"
#include "tests/unit/failure_text.h"
#include "tests/unit/small_market.h"
#include "tests/unit/written.h"

namespace {

class ReportWriterTest : public SmallMarketTest {};
STOCKMARKET_ON_EVERY_MARKET(ReportWriterTest);

const Date& kDay = kSmallMarketDay;

TEST_P(ReportWriterTest, TextIsTheReportFileByteForByte) {
  const std::optional<PriceChangeReport> report = findPriceChangeReport(*market, "ACME", kDay);
  ASSERT_TRUE(report);
  EXPECT_EQ(written(*report, Format::text, kPriceChangeReportWriters),
            "Stock code, Date, Start time, Price of share, Volume of shares traded, Total value of "
            "shares traded\n"
            "ACME, 5/3/2017, 10:15:0 AM, 12.75, 100, 1275\n"
            "ACME, 5/3/2017, 1:5:0 PM, -1, 300, -300\n"
            "ACME, 5/3/2017, 12:15:0 PM, 12.75, 200, 2550\n");
  EXPECT_EQ(reportFileName(kDay, Format::text), "price-change-5-3-2017.csv");
  EXPECT_EQ(reportFileName(kDay, Format::json), "price-change-5-3-2017.json");
}

TEST_P(ReportWriterTest, DelimitedFormatsQuoteOrEscapeAndKeepEveryDigit) {
  const std::optional<PriceChangeReport> report = findPriceChangeReport(*market, kHostileCode, kDay);
  ASSERT_TRUE(report);
  EXPECT_EQ(written(*report, Format::csv, kPriceChangeReportWriters),
            "code,date,time,price,volume,value\n"
            "\"X,Y\"\"Z\tW\",2017-03-05,00:30:00,-0,1,-0\n"
            "\"X,Y\"\"Z\tW\",2017-03-05,13:05:00,5e-324,3,1.5e-323\n"
            "\"X,Y\"\"Z\tW\",2017-03-05,12:15:00,1e+308,1e+308,inf\n"
            "\"X,Y\"\"Z\tW\",2017-03-05,13:0:0 PM,1234567.891,2,2469135.782\n");
  const std::string tsv = written(*report, Format::tsv, kPriceChangeReportWriters);
  EXPECT_EQ(tsv.substr(0, tsv.find('\n', tsv.find('\n') + 1) + 1),
            "code\tdate\ttime\tprice\tvolume\tvalue\n"
            "X,Y\"Z\\tW\t2017-03-05\t00:30:00\t-0\t1\t-0\n");
}

TEST_P(ReportWriterTest, JsonReadsBackToTheStoredDoublesBitForBit) {
  const std::optional<PriceChangeReport> report = findPriceChangeReport(*market, kHostileCode, kDay);
  ASSERT_TRUE(report);
  const nlohmann::json document =
      nlohmann::json::parse(written(*report, Format::json, kPriceChangeReportWriters));
  EXPECT_EQ(document["code"], kHostileCode);
  EXPECT_EQ(document["date"], "2017-03-05");
  const nlohmann::json& trades = document["trades"];
  ASSERT_EQ(trades.size(), static_cast<std::size_t>(report->trades->size()));
  for (std::int32_t i = 0; i < report->trades->size(); ++i) {
    const Transaction& trade = report->trades->getAt(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(bitsOf(trades[i]["price"].get<double>()), bitsOf(trade.getPrice()));
    EXPECT_EQ(bitsOf(trades[i]["volume"].get<double>()), bitsOf(trade.getVolume()));
    if (std::isfinite(trade.getTotalValue())) {
      EXPECT_EQ(bitsOf(trades[i]["value"].get<double>()), bitsOf(trade.getTotalValue()));
    } else {
      EXPECT_TRUE(trades[i]["value"].is_null());  // JSON has no infinity
    }
  }
  EXPECT_EQ(trades[0]["time"], "00:30:00");  // 12:30 AM is just after midnight
  EXPECT_EQ(trades[3]["time"], "13:0:0 PM");  // no clock time: written as stored
}

}  // namespace
