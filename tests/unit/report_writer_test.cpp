#include "format/report_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "answer/price_change_report.h"
#include "tests/unit/failure_text.h"
#include "tests/unit/small_market.h"
#include "tests/unit/written.h"

namespace {

class ReportWriterTest : public SmallMarketTest {};
STOCKMARKET_ON_ONE_MARKET(ReportWriterTest);

const Date& kDay = kSmallMarketDay;

TEST_P(ReportWriterTest, TextIsTheReportFileByteForByte) {
  const std::optional<PriceChangeReport> report =
      findPriceChangeReport(*market, "ACME", DateSpan::ofDay(kDay));
  ASSERT_TRUE(report);
  EXPECT_EQ(written(*report, Format::text, kPriceChangeReportWriters),
            "Stock code, Date, Start time, Price of share, Volume of shares traded, Total value of "
            "shares traded\n"
            "ACME, 5/3/2017, 10:15:0 AM, 12.75, 100, 1275\n"
            "ACME, 5/3/2017, 1:5:0 PM, -1, 300, -300\n"
            "ACME, 5/3/2017, 12:15:0 PM, 12.75, 200, 2550\n");
}

TEST_P(ReportWriterTest, DelimitedFormatsQuoteOrEscapeAndKeepEveryDigit) {
  const std::optional<PriceChangeReport> report =
      findPriceChangeReport(*market, kHostileCode, DateSpan::ofDay(kDay));
  ASSERT_TRUE(report);
  EXPECT_EQ(
      written(*report, Format::csv, kPriceChangeReportWriters),
      "code,date,time,price,volume,value,datetime\n"
      "\"X,Y\"\"Z\tW\",2017-03-05,00:30:00,-0,1,-0,2017-03-05T00:30:00\n"
      "\"X,Y\"\"Z\tW\",2017-03-05,12:15:00,1e+308,1e+308,inf,2017-03-05T12:15:00\n"
      "\"X,Y\"\"Z\tW\",2017-03-05,13:05:00,5e-324,3,1.5e-323,2017-03-05T13:05:00\n"
      // A time no clock shows joins its date as the time column writes it.
      "\"X,Y\"\"Z\tW\",2017-03-05,13:0:0 PM,1234567.891,2,2469135.782,2017-03-05T13:0:0 PM\n");
  const std::string tsv = written(*report, Format::tsv, kPriceChangeReportWriters);
  EXPECT_EQ(tsv.substr(0, tsv.find('\n', tsv.find('\n') + 1) + 1),
            "code\tdate\ttime\tprice\tvolume\tvalue\tdatetime\n"
            "X,Y\"Z\\tW\t2017-03-05\t00:30:00\t-0\t1\t-0\t2017-03-05T00:30:00\n");
}

// The trades of a report in clock order, ties in stored order: what the forms for programs list.
std::vector<Transaction> inClockOrder(const PriceChangeReport& report) {
  std::vector<Transaction> trades;
  const StoredDay& day = *report.days.at(0).trades;
  for (std::int32_t i = 0; i < day.size(); ++i) trades.push_back(day.getAt(i));
  std::stable_sort(trades.begin(), trades.end(), [](const Transaction& a, const Transaction& b) {
    return a.getTime().clockKey() < b.getTime().clockKey();
  });
  return trades;
}

TEST_P(ReportWriterTest, JsonReadsBackToTheStoredDoublesBitForBitInClockOrder) {
  const std::optional<PriceChangeReport> report =
      findPriceChangeReport(*market, kHostileCode, DateSpan::ofDay(kDay));
  ASSERT_TRUE(report);
  const nlohmann::json document =
      nlohmann::json::parse(written(*report, Format::json, kPriceChangeReportWriters));
  EXPECT_EQ(document["code"], kHostileCode);
  EXPECT_EQ(document["date"], "2017-03-05");
  const nlohmann::json& trades = document["trades"];
  const std::vector<Transaction> expected = inClockOrder(*report);
  ASSERT_EQ(trades.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Transaction& trade = expected[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(bitsOf(trades[i]["price"].get<double>()), bitsOf(trade.getPrice()));
    EXPECT_EQ(bitsOf(trades[i]["volume"].get<double>()), bitsOf(trade.getVolume()));
    if (std::isfinite(trade.getTotalValue())) {
      EXPECT_EQ(bitsOf(trades[i]["value"].get<double>()), bitsOf(trade.getTotalValue()));
    } else {
      EXPECT_TRUE(trades[i]["value"].is_null());  // JSON has no infinity
    }
  }
  EXPECT_EQ(trades[0]["time"], "00:30:00");   // 12:30 AM is just after midnight
  EXPECT_EQ(trades[1]["time"], "12:15:00");   // 12:15 PM before 1:05 PM
  EXPECT_EQ(trades[3]["time"], "13:0:0 PM");  // no clock time: written as stored
}

// The report's own loops write, in every form for programs, the bytes its table does through the
// writers every other answer uses.
TEST_P(ReportWriterTest, FastRowsWriteWhatTheTableWrites) {
  const AnswerWriters<PriceChangeReport> byTable = {kPriceChangeReportWriters.text,
                                                    kPriceChangeReportWriters.table};
  for (const std::string& code : {std::string("ACME"), kHostileCode}) {
    const std::optional<PriceChangeReport> report =
        findPriceChangeReport(*market, code, DateSpan::ofDay(kDay));
    ASSERT_TRUE(report);
    for (const Format format : {Format::csv, Format::tsv, Format::json, Format::ndjson}) {
      EXPECT_EQ(written(*report, format, kPriceChangeReportWriters),
                written(*report, format, byTable))
          << code << " in format " << static_cast<int>(format);
    }
  }
  // A span's rows too; its json has a shape of its own, with the span's ends.
  const std::optional<PriceChangeReport> span =
      findPriceChangeReport(*market, "ACME", DateSpan{kDay, Date(6, 3, 2017)});
  ASSERT_TRUE(span);
  for (const Format format : {Format::csv, Format::tsv, Format::ndjson}) {
    EXPECT_EQ(written(*span, format, kPriceChangeReportWriters), written(*span, format, byTable))
        << "span in format " << static_cast<int>(format);
  }
  EXPECT_EQ(written(*span, Format::csv, kPriceChangeReportWriters),
            "code,date,time,price,volume,value,datetime\n"
            "ACME,2017-03-05,10:15:00,12.75,100,1275,2017-03-05T10:15:00\n"
            "ACME,2017-03-05,12:15:00,12.75,200,2550,2017-03-05T12:15:00\n"
            "ACME,2017-03-05,13:05:00,-1,300,-300,2017-03-05T13:05:00\n"
            "ACME,2017-03-06,09:00:00,13,1,13,2017-03-06T09:00:00\n");
}

TEST_P(ReportWriterTest, NdjsonIsOneFlatObjectPerTradeInClockOrder) {
  const std::optional<PriceChangeReport> report =
      findPriceChangeReport(*market, "ACME", DateSpan::ofDay(kDay));
  ASSERT_TRUE(report);
  EXPECT_EQ(written(*report, Format::ndjson, kPriceChangeReportWriters),
            "{\"code\":\"ACME\",\"date\":\"2017-03-05\",\"time\":\"10:15:00\",\"price\":12.75,"
            "\"volume\":100,\"value\":1275,\"datetime\":\"2017-03-05T10:15:00\"}\n"
            "{\"code\":\"ACME\",\"date\":\"2017-03-05\",\"time\":\"12:15:00\",\"price\":12.75,"
            "\"volume\":200,\"value\":2550,\"datetime\":\"2017-03-05T12:15:00\"}\n"
            "{\"code\":\"ACME\",\"date\":\"2017-03-05\",\"time\":\"13:05:00\",\"price\":-1,"
            "\"volume\":300,\"value\":-300,\"datetime\":\"2017-03-05T13:05:00\"}\n");
}

}  // namespace
