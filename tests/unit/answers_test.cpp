// The answers and their writers on a small market, the same on every kind of market: no console.
// Text is compared byte for byte with the menu's blocks; the machine formats are read back, json
// with an independent parser, so every stored value must come back exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "answer/day_summary.h"
#include "answer/extreme_price.h"
#include "answer/load_check.h"
#include "answer/price_change_report.h"
#include "answer/stock_list.h"
#include "format/extreme_price_writer.h"
#include "format/load_check_writer.h"
#include "format/report_writer.h"
#include "format/stock_list_writer.h"
#include "format/summary_writer.h"
#include "tests/unit/failure_text.h"
#include "tests/unit/small_market.h"

namespace {

// Each suite runs on every kind of market (tests/unit/small_market.h).
class ExtremePriceTest : public SmallMarketTest {};
class PriceChangeReportTest : public SmallMarketTest {};
class StockListTest : public SmallMarketTest {};
class LoadCheckTest : public SmallMarketTest {};
class StockSummaryTest : public SmallMarketTest {};
// GoogleTest runs a TEST_P body only once its suite has been instantiated, so a new suite class
// needs a line of its own here too.
STOCKMARKET_ON_EVERY_MARKET(ExtremePriceTest);
STOCKMARKET_ON_EVERY_MARKET(PriceChangeReportTest);
STOCKMARKET_ON_EVERY_MARKET(StockListTest);
STOCKMARKET_ON_EVERY_MARKET(LoadCheckTest);
STOCKMARKET_ON_EVERY_MARKET(StockSummaryTest);

// This is 5 March 2017: the text blocks write it day first as 5/3/2017, the machine formats as
// 2017-03-05.
const Date& kDay = kSmallMarketDay;

TEST_P(ExtremePriceTest, FindsTheExtremeAndEveryTimeAtItInStoredOrder) {
  const std::optional<ExtremePrice> highest =
      findExtremePrice(*market, "ACME", kDay, Extreme::highest);
  ASSERT_TRUE(highest);
  EXPECT_EQ(written(*highest, Format::text, writeExtremePrice),
            "Stock code: ACME\nDate: 5/3/2017\nHighest price: 12.75\nStart time(s): \n"
            "10:15:0 AM\n12:15:0 PM\n");
  const std::optional<ExtremePrice> lowest =
      findExtremePrice(*market, "ACME", kDay, Extreme::lowest);
  ASSERT_TRUE(lowest);
  EXPECT_EQ(lowest->price, -1.0);  // a real price, not "no trade"
  EXPECT_EQ(lowest->times, std::vector<Time>{Time(1, 5, 0, false)});
}

// A known code on a day without trades gives an answer that holds no price, while an unknown code
// gives no answer at all, so callers must test for the two separately.
TEST_P(ExtremePriceTest, DayWithoutTradesHasNoPriceAndUnknownCodeNoAnswer) {
  const std::optional<ExtremePrice> quiet =
      findExtremePrice(*market, "ACME", Date(7, 3, 2017), Extreme::highest);
  ASSERT_TRUE(quiet);
  EXPECT_FALSE(quiet->price);
  // Text shows -1 for a missing price, just as it would show the real price of -1 in the test
  // above, so only the optional price tells the two apart.
  EXPECT_EQ(written(*quiet, Format::text, writeExtremePrice),
            "Stock code: ACME\nDate: 7/3/2017\nHighest price: -1\nStart time(s): \n");
  // One row is still written when there are no times, with its price and time fields empty.
  EXPECT_EQ(written(*quiet, Format::csv, writeExtremePrice),
            "code,date,extreme,price,time\nACME,2017-03-07,highest,,\n");
  EXPECT_EQ(written(*quiet, Format::json, writeExtremePrice),
            "{\"code\":\"ACME\",\"date\":\"2017-03-07\",\"extreme\":\"highest\",\"price\":null,"
            "\"times\":[]}\n");
  // Codes are matched exactly: another case, an empty code and a trailing blank each find nothing,
  // tried through a different lookup each time.
  EXPECT_FALSE(findExtremePrice(*market, "acme", kDay, Extreme::highest));
  EXPECT_FALSE(findPriceChangeReport(*market, "", kDay));
  EXPECT_FALSE(listTradingDays(*market, "ACME "));
}

TEST_P(PriceChangeReportTest, TextIsTheReportFileByteForByte) {
  const std::optional<PriceChangeReport> report = findPriceChangeReport(*market, "ACME", kDay);
  ASSERT_TRUE(report);
  // The rows follow the stored order, which goes by the hour as written within AM or PM, so 1:05
  // PM stands before 12:15 PM. Value is price times volume, so 300 shares at -1 give -300.
  EXPECT_EQ(written(*report, Format::text, writePriceChangeReport),
            "Stock code, Date, Start time, Price of share, Volume of shares traded, Total value of "
            "shares traded\n"
            "ACME, 5/3/2017, 10:15:0 AM, 12.75, 100, 1275\n"
            "ACME, 5/3/2017, 1:5:0 PM, -1, 300, -300\n"
            "ACME, 5/3/2017, 12:15:0 PM, 12.75, 200, 2550\n");
  EXPECT_EQ(reportFileName(kDay, Format::text), "price-change-5-3-2017.csv");
  EXPECT_EQ(reportFileName(kDay, Format::json), "price-change-5-3-2017.json");
}

TEST_P(PriceChangeReportTest, DelimitedFormatsQuoteOrEscapeAndKeepEveryDigit) {
  const std::optional<PriceChangeReport> report = findPriceChangeReport(*market, kHostileCode, kDay);
  ASSERT_TRUE(report);
  // The code holds a comma, a quote and a tab: csv puts the field in quotes and doubles the inner
  // quote, leaving the tab as it is. The numbers sit at the edges of double: -0 keeps its sign,
  // the smallest subnormal times 3 prints as 1.5e-323, and 1e+308 times 1e+308 overflows to inf.
  EXPECT_EQ(written(*report, Format::csv, writePriceChangeReport),
            "code,date,time,price,volume,value\n"
            "\"X,Y\"\"Z\tW\",2017-03-05,00:30:00,-0,1,-0\n"
            "\"X,Y\"\"Z\tW\",2017-03-05,13:05:00,5e-324,3,1.5e-323\n"
            "\"X,Y\"\"Z\tW\",2017-03-05,12:15:00,1e+308,1e+308,inf\n"
            "\"X,Y\"\"Z\tW\",2017-03-05,13:0:0 PM,1234567.891,2,2469135.782\n");
  const std::string tsv = written(*report, Format::tsv, writePriceChangeReport);
  // The second search starts just past the first line break, so the cut keeps the header and the
  // first row. In tsv the tab inside the code becomes a backslash and a t, since a raw tab would
  // start a new column, and the quote is not doubled.
  EXPECT_EQ(tsv.substr(0, tsv.find('\n', tsv.find('\n') + 1) + 1),
            "code\tdate\ttime\tprice\tvolume\tvalue\n"
            "X,Y\"Z\\tW\t2017-03-05\t00:30:00\t-0\t1\t-0\n");
}

TEST_P(PriceChangeReportTest, JsonReadsBackToTheStoredDoublesBitForBit) {
  const std::optional<PriceChangeReport> report = findPriceChangeReport(*market, kHostileCode, kDay);
  ASSERT_TRUE(report);
  const nlohmann::json document =
      nlohmann::json::parse(written(*report, Format::json, writePriceChangeReport));
  EXPECT_EQ(document["code"], kHostileCode);
  EXPECT_EQ(document["date"], "2017-03-05");
  const nlohmann::json& trades = document["trades"];
  // Reading a const json array past its end is undefined in this library, so the sizes must agree
  // before the loop indexes trades by the report's positions.
  ASSERT_EQ(trades.size(), static_cast<std::size_t>(report->trades->size()));
  for (std::int32_t i = 0; i < report->trades->size(); ++i) {
    const Transaction& trade = report->trades->getAt(i);
    SCOPED_TRACE(i);
    // Bits are compared because == takes -0 and 0 as equal, and the first trade's price is -0.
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

TEST_P(StockListTest, ListsEveryStockAndItsDaysInEveryFormat) {
  // The code column is as wide as the longest code, with the tab counted as one character: seven
  // for the second code, so ACME gets three blanks of padding before the two that separate
  // columns. The last column adds up the trades of the stock's days, 3 + 1 = 4 for ACME.
  EXPECT_EQ(written(listStocks(*market), Format::text, writeStockList),
            "ACME     2  5/3/2017  6/3/2017  4\n"
            "X,Y\"Z\tW  1  5/3/2017  5/3/2017  4\n");
  EXPECT_EQ(written(listStocks(*market), Format::csv, writeStockList),
            "code,days,first_date,last_date,trades\n"
            "ACME,2,2017-03-05,2017-03-06,4\n"
            "\"X,Y\"\"Z\tW\",1,2017-03-05,2017-03-05,4\n");
  const std::optional<TradingDays> days = listTradingDays(*market, "ACME");
  ASSERT_TRUE(days);
  EXPECT_EQ(written(*days, Format::text, writeTradingDays), "5/3/2017  3\n6/3/2017  1\n");
  // Both sides are parsed, so key order and spacing do not matter, only names and values.
  const nlohmann::json document = nlohmann::json::parse(written(*days, Format::json, writeTradingDays));
  EXPECT_EQ(document, nlohmann::json::parse(R"({"code":"ACME","days":[)"
                                            R"({"date":"2017-03-05","trades":3},)"
                                            R"({"date":"2017-03-06","trades":1}]})"));
}

TEST_P(LoadCheckTest, ASkippedFileMakesTheLoadUncleanInEveryFormat) {
  const LoadCheck check = checkLoad(*market);
  EXPECT_FALSE(check.clean);
  const std::string text = written(check, Format::text, writeLoadCheck);
  EXPECT_NE(text.find("Sales files skipped: 1\n  " + pathOf("ACME/gone.csv") + ": missing\n"),
            std::string::npos)
      << text;
  const std::string csv = written(check, Format::csv, writeLoadCheck);
  // The leading line break makes the match begin at the start of a row, and the empty fields hold
  // the columns that this row does not fill.
  EXPECT_NE(csv.find("\nskipped_sales_file,," + pathOf("ACME/gone.csv") + ",,missing\n"),
            std::string::npos)
      << csv;
  const nlohmann::json document = nlohmann::json::parse(written(check, Format::json, writeLoadCheck));
  EXPECT_EQ(document["clean"], false);
  EXPECT_EQ(document["skipped_sales_files"][0]["path"], pathOf("ACME/gone.csv"));
  EXPECT_EQ(document["sales_indexes_read"], 2);
}

TEST_P(StockSummaryTest, DayWithoutTradesShowsNoPricesInEveryFormat) {
  const std::optional<StockSummary> quiet =
      findStockSummary(*market, "ACME", Date(4, 3, 2017));
  ASSERT_TRUE(quiet);
  // Volume and value are sums, so a day without trades has 0 for them; prices and vwap have no
  // value then, shown as a dash here and as an empty field in csv.
  EXPECT_EQ(written(*quiet, Format::text, writeStockSummary),
            "code  date      open  high  low  close  volume  value  vwap  trades\n"
            "ACME  4/3/2017     -     -    -      -       0      0     -       0\n");
  EXPECT_EQ(written(*quiet, Format::csv, writeStockSummary),
            "code,date,open,high,low,close,volume,value,vwap,trades\n"
            "ACME,2017-03-04,,,,,0,0,,0\n");
  EXPECT_FALSE(findStockSummary(*market, "NOPE", std::nullopt));
}

TEST_P(StockSummaryTest, EveryTradingDayReadsBackFromJson) {
  const std::optional<StockSummary> all = findStockSummary(*market, "ACME", std::nullopt);
  ASSERT_TRUE(all);
  const nlohmann::json document =
      nlohmann::json::parse(written(*all, Format::json, writeStockSummary));
  ASSERT_EQ(document["days"].size(), 2u);
  const nlohmann::json& first = document["days"][0];
  // Clock order: 10:15 AM opens, 12:15 PM comes before 1:05 PM, which closes.
  EXPECT_EQ(first["open"], 12.75);
  EXPECT_EQ(first["close"], -1.0);
  EXPECT_EQ(first["low"], -1.0);
  EXPECT_EQ(first["volume"], 600.0);
  EXPECT_EQ(first["value"], 1275.0 + 2550.0 - 300.0);
  // The sum is 3525, and 3525 / 600 = 5.875 has an exact binary form, so no rounding enters the
  // comparison.
  EXPECT_EQ(first["vwap"], (1275.0 + 2550.0 - 300.0) / 600.0);
  EXPECT_EQ(first["trades"], 3);
  EXPECT_EQ(document["days"][1]["date"], "2017-03-06");
}

}  // namespace
