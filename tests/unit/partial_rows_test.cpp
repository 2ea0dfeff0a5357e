#include "format/partial_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

std::uint64_t bitsOf(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double withBits(std::uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Doubles whose text readers get wrong: the sign of zero, NaN's payload, the ends of the range.
const double kAwkward[] = {0.0,
                           -0.0,
                           0.1 + 0.2,
                           1e308 * 10,
                           -1e308 * 10,
                           std::numeric_limits<double>::quiet_NaN(),
                           -std::numeric_limits<double>::quiet_NaN(),
                           withBits(0x7ff0000000000001),  // a signalling NaN's bits
                           withBits(0xfff8000000000abc),
                           std::numeric_limits<double>::denorm_min(),
                           -std::numeric_limits<double>::denorm_min() * 3,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::min(),
                           123456789.125,
                           -1.0 / 3};

std::string written(double value) {
  char text[kMaxPartialNumberLength];
  return std::string(text, static_cast<std::size_t>(writePartialNumber(text, value) - text));
}

TEST(PartialRows, EveryDoubleReadsBackToItsBits) {
  for (const double value : kAwkward) {
    const std::optional<double> back = readPartialNumber(written(value));
    ASSERT_TRUE(back) << written(value);
    EXPECT_EQ(bitsOf(*back), bitsOf(value)) << written(value);
  }
  for (const char* text : {"", "nan", "inf", "\"nan:\"", "\"nan:1\"", "1e999", "+1", "0x1", "1 "}) {
    EXPECT_FALSE(readPartialNumber(text)) << text;  // "nan:1" has the bits of no NaN
  }
}

// A code of every byte but LF (which no line of code_index.txt holds): quotes, backslashes,
// control bytes, a leading '-', bytes that are no UTF-8 and some that are.
std::string hostileCode() {
  std::string code = "-\"A,B\\ \xc3\xa9\xe9\xff\x80\t\r";
  for (int byte = 1; byte < 256; ++byte) {
    if (byte != '\n') code += static_cast<char>(byte);
  }
  return code;
}

TEST(PartialRows, AStockDayRowReadsBackAsWritten) {
  MarketRow row;
  row.code = hostileCode();
  row.day.date = Date(-1, 13, 2147483647);
  row.day.tradeCount = 3;
  row.day.open = TimedPrice{-0.0, Time(13, 0, -5, false)};
  row.day.high = TimedPrice{std::numeric_limits<double>::infinity(), Time(12, 59, 59, true)};
  row.day.low = TimedPrice{std::numeric_limits<double>::quiet_NaN(), Time(1, 2, 3, true)};
  row.day.close = row.day.open;
  row.day.volume = 0.1 + 0.2;
  row.day.value = std::numeric_limits<double>::denorm_min();
  row.previousClose = 0.0;
  const std::string text = gatheredText([&](Output& out) { writePartialRows(out, 2, {row}); });
  ASSERT_EQ(text.back(), '\n');
  std::vector<PartialAnswer> answers;
  const std::optional<PartialRecord> record =
      readPartialRecord(std::string_view(text).substr(0, text.size() - 1), answers);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->kind, PartialRecord::Kind::row);
  ASSERT_EQ(answers.size(), 3u);
  ASSERT_EQ(answers[2].stockDays.size(), 1u);
  const MarketRow& back = answers[2].stockDays[0];
  EXPECT_EQ(back.code, row.code);
  EXPECT_EQ(back.day.date, row.day.date);
  EXPECT_EQ(back.day.open->time, row.day.open->time);
  EXPECT_EQ(back.day.high->time, row.day.high->time);
  EXPECT_EQ(bitsOf(back.day.open->price), bitsOf(-0.0));
  EXPECT_TRUE(std::isinf(back.day.high->price));
  EXPECT_TRUE(std::isnan(back.day.low->price));
  EXPECT_EQ(bitsOf(back.day.volume), bitsOf(row.day.volume));
  EXPECT_EQ(back.day.value, row.day.value);
  EXPECT_FALSE(back.day.vwap);
  EXPECT_EQ(back.previousClose, 0.0);
  EXPECT_FALSE(back.change);
}

// The one record of `text`, read back into `answers`.
void readBack(const std::string& text, std::vector<PartialAnswer>& answers) {
  ASSERT_EQ(text.back(), '\n');
  ASSERT_EQ(text.find('\n'), text.size() - 1);
  ASSERT_TRUE(readPartialRecord(std::string_view(text).substr(0, text.size() - 1), answers))
      << text;
}

TEST(PartialRows, ABarAndAListedStockReadBackAsWritten) {
  MarketBar bar{hostileCode(), {Time(9, 30, 0, true), Time(9, 34, 59, true), {}}};
  bar.bar.summary.date = Date(6, 3, 2017);
  bar.bar.summary.tradeCount = 1;
  bar.bar.summary.open = bar.bar.summary.close = TimedPrice{0.1 + 0.2, Time(9, 31, 2, true)};
  bar.bar.summary.high = bar.bar.summary.low = bar.bar.summary.open;
  bar.bar.summary.volume = 5e-324;
  bar.bar.summary.vwap = -0.0;
  const ListedStock stock{hostileCode(), 2, Date(6, 3, 2017), Date(0, 0, -7), 9};
  std::vector<PartialAnswer> answers;
  readBack(gatheredText([&](Output& out) { writePartialRows(out, 0, {bar}); }), answers);
  readBack(gatheredText([&](Output& out) { writePartialRows(out, 1, {stock}); }), answers);
  ASSERT_EQ(answers.size(), 2u);
  ASSERT_EQ(answers[0].bars.size(), 1u);
  const MarketBar& barBack = answers[0].bars[0];
  EXPECT_EQ(barBack.code, bar.code);
  EXPECT_EQ(barBack.bar.start, bar.bar.start);
  EXPECT_EQ(barBack.bar.end, bar.bar.end);
  EXPECT_EQ(barBack.bar.summary.date, bar.bar.summary.date);
  EXPECT_EQ(bitsOf(barBack.bar.summary.high->price), bitsOf(0.1 + 0.2));
  EXPECT_EQ(barBack.bar.summary.volume, 5e-324);
  EXPECT_EQ(bitsOf(*barBack.bar.summary.vwap), bitsOf(-0.0));
  ASSERT_EQ(answers[1].stocks.size(), 1u);
  const ListedStock& stockBack = answers[1].stocks[0];
  EXPECT_EQ(stockBack.code, stock.code);
  EXPECT_EQ(stockBack.dayCount, 2);
  EXPECT_EQ(stockBack.lastDate, stock.lastDate);
  EXPECT_EQ(stockBack.tradeCount, 9);
  // The rows of one question are of one kind.
  const std::string stockOfBars =
      gatheredText([&](Output& out) { writePartialRows(out, 0, {stock}); });
  EXPECT_FALSE(
      readPartialRecord(std::string_view(stockOfBars).substr(0, stockOfBars.size() - 1), answers));
}

// A stock's totals, as --market --by stock ships them: absent values and dates stay absent.
TEST(PartialRows, AStocksTotalsReadBackAsWritten) {
  StockTotals row;
  row.code = hostileCode();
  row.from = Date(6, 3, 2017);
  row.to = Date(31, 2, 2017);
  row.open = -0.0;
  row.high = std::numeric_limits<double>::quiet_NaN();
  row.low = -1e308;
  row.volume = 0.1 + 0.2;
  row.value = std::numeric_limits<double>::infinity();
  row.tradeCount = 7;
  row.dayCount = 2;
  row.change = 5e-324;
  row.lowDate = Date(7, 3, 2017);
  std::vector<PartialAnswer> answers;
  readBack(gatheredText([&](Output& out) { writePartialRows(out, 1, {row}); }), answers);
  ASSERT_EQ(answers.size(), 2u);
  ASSERT_EQ(answers[1].stockTotals.size(), 1u);
  const StockTotals& back = answers[1].stockTotals[0];
  EXPECT_EQ(back.code, row.code);
  EXPECT_EQ(back.from, row.from);
  EXPECT_EQ(back.to, row.to);
  EXPECT_EQ(bitsOf(*back.open), bitsOf(-0.0));
  EXPECT_TRUE(std::isnan(*back.high));
  EXPECT_EQ(back.low, row.low);
  EXPECT_FALSE(back.close);
  EXPECT_EQ(bitsOf(back.volume), bitsOf(row.volume));
  EXPECT_TRUE(std::isinf(back.value));
  EXPECT_FALSE(back.vwap);
  EXPECT_EQ(back.tradeCount, 7);
  EXPECT_EQ(back.dayCount, 2);
  EXPECT_FALSE(back.previousClose);
  EXPECT_EQ(back.change, 5e-324);
  EXPECT_FALSE(back.highDate);
  EXPECT_EQ(back.lowDate, row.lowDate);
}

TEST(PartialRows, AStartALineAndAnEndReadBackAsWritten) {
  const PartialLine line{PartialLine::Stage::answering, 1, 0, hostileCode(), 7, "told \"it\""};
  const std::string text = gatheredText([&](Output& out) {
    writePartialStart(out, {2, 3, "--market 6/3/2017", "index 0123456789abcdef, codes none"});
    writePartialLine(out, line);
    writePartialEnd(out, 1);
  });
  std::vector<PartialAnswer> answers;
  std::vector<PartialRecord> records;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    const std::optional<PartialRecord> record =
        readPartialRecord(std::string_view(text).substr(start, end - start), answers);
    ASSERT_TRUE(record) << text.substr(start, end - start);
    records.push_back(*record);
    start = end + 1;
  }
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].start.shard, 2u);
  EXPECT_EQ(records[0].start.count, 3u);
  EXPECT_EQ(records[0].start.questions, "--market 6/3/2017");
  EXPECT_EQ(records[0].start.dealtFrom, "index 0123456789abcdef, codes none");
  EXPECT_FALSE(records[1].line < line || line < records[1].line);
  EXPECT_EQ(records[1].line.text, line.text);
  EXPECT_EQ(records[2].status, 1);
  EXPECT_EQ(records[2].records, 1u);  // the line between the start and the end
  EXPECT_TRUE(answers.empty());
}

// Two shards' reports go back into load order by their places, the code index's problem first,
// the indexes' read errors before the sales files', and no more unclean lines than a load keeps.
TEST(PartialRows, ShardsReportsAddUpInLoadOrder) {
  using Kind = LoadReport::FileProblem::Kind;
  PlacedReport first;
  first.report.codeIndexRead = true;
  first.report.dataLines = 10;
  first.report.skippedIndexes = {{"code_index.txt", Kind::readError, 5}, {"c/x", Kind::missing, 2}};
  first.skippedIndexPlaces = {0, 3};
  first.report.readErrors = {{"a/f", Kind::readError, 5}};
  first.readErrorPlaces = {kSalesFilePlaces + 1};
  PlacedReport second;
  second.report.codeIndexRead = true;
  second.report.dataLines = 5;
  second.report.skippedIndexes = {{"b/x", Kind::missing, 2}, {"d/x", Kind::folder, 21}};
  second.skippedIndexPlaces = {2, 4};
  second.report.readErrors = {{"b/sales_index.txt", Kind::readError, 5}};
  second.readErrorPlaces = {2};
  for (std::uint64_t line = 1; line <= 15; ++line) {
    first.report.firstUncleanLines.push_back({"a/f", line, "price is not a number"});
    first.uncleanPlaces.push_back(line < 10 ? 1 : 5);
    second.report.firstUncleanLines.push_back({"b/f", line, "am is read as PM"});
    second.uncleanPlaces.push_back(2);
  }
  const LoadReport merged = mergedReport({second, first});
  EXPECT_TRUE(merged.codeIndexRead);
  EXPECT_EQ(merged.dataLines, 15u);
  std::vector<std::string> skipped;
  for (const auto& file : merged.skippedIndexes) skipped.push_back(file.path);
  EXPECT_EQ(skipped, (std::vector<std::string>{"code_index.txt", "b/x", "c/x", "d/x"}));
  ASSERT_EQ(merged.readErrors.size(), 2u);
  EXPECT_EQ(merged.readErrors[0].path, "b/sales_index.txt");
  ASSERT_EQ(merged.firstUncleanLines.size(), LoadReport::kPlacesKept);
  EXPECT_EQ(merged.firstUncleanLines[8].path, "a/f");
  EXPECT_EQ(merged.firstUncleanLines[8].line, 9u);
  EXPECT_EQ(merged.firstUncleanLines[9].path, "b/f");
  EXPECT_EQ(merged.firstUncleanLines[9].line, 1u);
  EXPECT_EQ(merged.firstUncleanLines.back().line, 11u);
}

TEST(PartialRows, ARecordThatDoesNotReadIsNone) {
  const char* const kNotRecords[] = {
      "",
      "{",
      "{}x",
      "[]",
      R"({"end":0,"records":0,"end":1})",
      R"({"end":"0","records":0})",
      R"({"end":0})",  // no count of the records before it
      R"({"end":0,"records":-1})",
      R"({"stockmarket_partial":1,"shard":"1/1","questions":""})",  // an older version
      R"({"stockmarket_partial":3,"shard":"1/1","questions":""})",
      R"({"stockmarket_partial":2,"shard":"2/1","questions":""})",
      R"({"q":0,"row":"stock_totals","code":"A"})",
      R"({"q":0,"row":"stock_day","code":"A"})",
      R"({"q":0,"row":"nothing"})",
      R"({"line":"x","stage":"later","q":0,"place":0,"code":"","order":0})",
      R"({"line":"x\u12"})",
      R"({"q":0,"row":"check_line","path":"a","line":1,"reason":"r","place":1})",
  };
  for (const char* text : kNotRecords) {
    std::vector<PartialAnswer> answers;
    EXPECT_FALSE(readPartialRecord(text, answers)) << text;
  }
}

}  // namespace
