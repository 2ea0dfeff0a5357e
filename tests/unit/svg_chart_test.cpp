#include "format/svg_chart.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const Date kDay(6, 3, 2017);

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++found;
  }
  return found;
}

// A day of `trades` trades from 9:30 AM on, one every `every` seconds, prices on a zigzag.
BinarySearchTree<Transaction> dayOf(std::int64_t trades, std::int64_t every) {
  std::vector<Transaction> ascending;
  for (std::int64_t i = 0; i < trades; ++i) {
    const std::int64_t seconds = 9 * 3600 + 1800 + i * every / 1000;
    const auto hour24 = static_cast<std::int32_t>(seconds / 3600);
    const Time time(hour24 > 12 ? hour24 - 12 : hour24, static_cast<std::int32_t>(seconds / 60 % 60),
                    static_cast<std::int32_t>(seconds % 60), hour24 < 12);
    ascending.emplace_back(kDay, time, 20 + static_cast<double>(i % 37) / 10 + static_cast<double>(i) / 1e6,
                           static_cast<double>(1 + i % 5));
  }
  BinarySearchTree<Transaction> day;
  for (const Transaction& t : ascending) day.insert(t);
  return day;
}

// A document that holds nothing that reaches outside it, and is one svg element with a viewBox.
void expectSelfContained(const std::string& svg) {
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
  EXPECT_NE(svg.find("viewBox=\"0 0 960 540\""), std::string::npos);
  EXPECT_EQ(count(svg, "<svg"), 1u);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  for (const char* outside : {"<script", "href", "@font-face", "url(", "<image", "<style"}) {
    EXPECT_EQ(svg.find(outside), std::string::npos) << outside;
  }
  for (const char* broken : {"=\"inf", "=\"-inf", "=\"nan", "=\"-nan"}) {
    EXPECT_EQ(svg.find(broken), std::string::npos) << broken;
  }
}

TEST(SvgChart, SmallDayDrawsEachTradeAsAPointJoinedBySteps) {
  const BinarySearchTree<Transaction> day = dayOf(12, 600000);
  const std::string svg = svgDayChart("AXR", summarizeDay(kDay, day), day);
  expectSelfContained(svg);
  EXPECT_NE(svg.find("<title>AXR  6/3/2017</title>"), std::string::npos);
  // A point per trade and two rings each for the high and the low.
  EXPECT_EQ(count(svg, "<circle"), 12u + 4u);
  EXPECT_EQ(count(svg, "<path d=\"M"), 2u);  // the volume bars and the steps
  EXPECT_NE(svg.find(">high 21.1 at 11:20:00<"), std::string::npos);
  EXPECT_NE(svg.find(">low 20 at 09:30:00<"), std::string::npos);
  EXPECT_NE(svg.find(">open 20<"), std::string::npos);
  EXPECT_NE(svg.find(">close 21.1<"), std::string::npos);
  EXPECT_NE(svg.find(">09:30<"), std::string::npos);  // a half-hour tick on a short day
}

TEST(SvgChart, MillionTradeDayDrawsItsEnvelopeInWellUnderAMegabyte) {
  const BinarySearchTree<Transaction> day = dayOf(1000000, 23);
  const std::string svg = svgDayChart("BUSY", summarizeDay(kDay, day), day);
  expectSelfContained(svg);
  EXPECT_LT(svg.size(), 1000000u);
  EXPECT_EQ(count(svg, "<circle"), 4u);  // the high and the low only
  EXPECT_NE(svg.find("trades 1000000<"), std::string::npos);
}

TEST(SvgChart, DayWithoutTradesSaysSo) {
  const std::string svg = svgDayChart("AXR", summarizeDay(kDay, {}), {});
  expectSelfContained(svg);
  EXPECT_NE(svg.find(">No trades<"), std::string::npos);
  EXPECT_NE(svg.find("AXR  6/3/2017"), std::string::npos);
}

TEST(SvgChart, CodeIsEscapedAndCleanedInEveryText) {
  const BinarySearchTree<Transaction> day = dayOf(3, 1000000);
  const std::string code = std::string("<A&'\"\x01\xFF", 7);
  const std::string svg = svgDayChart(code, summarizeDay(kDay, day), day);
  expectSelfContained(svg);
  EXPECT_EQ(count(svg, "&lt;A&amp;&apos;&quot;\xEF\xBF\xBD\xEF\xBF\xBD  6/3/2017"), 2u);
  const std::string candles = svgCandleChart(code, {summarizeDay(kDay, day)});
  EXPECT_NE(candles.find("&lt;A&amp;&apos;&quot;"), std::string::npos);
  EXPECT_EQ(candles.find('\x01'), std::string::npos);
}

TEST(SvgChart, ExtremePricesStayOnTheAxes) {
  BinarySearchTree<Transaction> day;
  day.insert(Transaction(kDay, Time(10, 0, 0, true), -DBL_MAX, DBL_MAX));
  day.insert(Transaction(kDay, Time(11, 0, 0, true), DBL_MAX, DBL_MAX));
  day.insert(Transaction(kDay, Time(13, 75, -1, true), 0, -5));
  const DaySummary summary = summarizeDay(kDay, day);
  expectSelfContained(svgDayChart("X", summary, day));
  expectSelfContained(svgCandleChart("X", {summary}));
}

TEST(SvgChart, CandlesFilledWhenTheCloseFallsAndMergedPastThePixelColumns) {
  std::vector<DaySummary> days;
  for (std::int32_t i = 0; i < 10000; ++i) {
    DaySummary day;
    day.date = Date(1 + i % 28, 1 + i / 28 % 12, 2000 + i / 336);
    day.trades = 2;
    const double open = 50 + i % 17, close = 50 + (i * 7) % 13;
    day.open = TimedPrice{open, Time(9, 30, 0, true)};
    day.close = TimedPrice{close, Time(3, 59, 0, false)};
    day.high = TimedPrice{std::max(open, close) + 1, Time(10, 0, 0, true)};
    day.low = TimedPrice{std::min(open, close) - 1, Time(11, 0, 0, true)};
    day.volume = 1000 + i;
    days.push_back(day);
  }
  const std::string many = svgCandleChart("AXR", days);
  expectSelfContained(many);
  EXPECT_LT(many.size(), 1000000u);
  EXPECT_NE(many.find("10000 trading days, "), std::string::npos);

  // One rising day hollow, one falling day filled in the fall colour.
  const std::vector<DaySummary> two(days.begin() + 1, days.begin() + 3);
  ASSERT_LT(two[0].open->price, two[0].close->price);
  ASSERT_GT(two[1].open->price, two[1].close->price);
  const std::string svg = svgCandleChart("AXR", two);
  expectSelfContained(svg);
  EXPECT_EQ(count(svg, "fill=\"#ffffff\" stroke=\"#1f5fbf\""), 1u);
  EXPECT_EQ(count(svg, "fill=\"#c0392b\" stroke=\"#c0392b\""), 1u);
  EXPECT_NE(svg.find(">2/1/2000<"), std::string::npos);
  EXPECT_NE(svgCandleChart("AXR", {}).find(">No trades<"), std::string::npos);
}

}  // namespace
