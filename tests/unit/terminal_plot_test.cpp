#include "format/terminal_plot.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "format/columns.h"

namespace {

const Date kDay(6, 3, 2017);

// A small fixed day from 10:00 to 14:30 with its high at 11:00 and its low at 12:30 PM, which
// the stored order puts last.
StoredDay fixedDay() {
  // Times are 12-hour with true for the morning, so 12:30 with false is half past noon. The
  // expected close follows the clock, not the stored order: it is 23.2 from 14:30, where the last
  // stored trade would give 22.9. The volumes add up to 1700, shown as 1.7K.
  const struct {
    Time time;
    double price, volume;
  } trades[] = {
      {Time(10, 0, 0, true), 23.4, 100},   {Time(10, 20, 0, true), 23.5, 200},
      {Time(10, 40, 0, true), 23.45, 100}, {Time(11, 0, 0, true), 23.8, 300},
      {Time(11, 30, 0, true), 23.6, 100},  {Time(12, 30, 0, false), 22.9, 500},
      {Time(1, 15, 0, false), 23.1, 200},  {Time(2, 0, 0, false), 23.3, 100},
      {Time(2, 30, 0, false), 23.2, 100},
  };
  StoredDay day;
  for (const auto& t : trades) day.insert(Transaction(kDay, t.time, t.price, t.volume));
  return day;
}

// The plots of `code` `width` characters wide, as --plot draws them; of AXR 60 wide.
std::string dayPlotOf(const std::string& code, const StoredDay& day, int width, bool ascii,
                      const std::optional<double>& prevClose = std::nullopt) {
  return terminalPlot(dayChart(code, kDay, day, prevClose, terminalPlotLayout(width, ascii)), width,
                      ascii);
}
std::string dailyPlotOf(const std::string& code, const std::vector<DaySummary>& days, int width,
                        bool ascii) {
  return terminalPlot(candleChart(code, days, terminalPlotLayout(width, ascii)), width, ascii);
}
std::string dayPlotOf(const StoredDay& day, bool ascii) { return dayPlotOf("AXR", day, 60, ascii); }
std::string dailyPlotOf(const std::vector<DaySummary>& days,
                        std::size_t averageDays = kDefaultAverageDays) {
  ChartLayout layout = terminalPlotLayout(60, true);
  layout.averageDays = averageDays;
  return terminalPlot(candleChart("AXR", days, layout), 60, true);
}

// The plots of the fixed day and of four days at 60 columns, as they look on a terminal.
const char* const kUnicodeDay = R"(AXR  6/3/2017  open 23.4  close 23.2  volume 1.7K
23.8 │            ⡏⠉⠉⠉⠉⠉⡇
     │            ⡇     ⡇
     │            ⡇     ⡇
     │            ⡇·····⠧⠤⠤⠤⠤⠤⠤⠤⠤⠤⠤⠤⡄
     │            ⡇                 ⡇
     │    ⡖⠒⠒⠒⡆   ⡇                 ⡇
     │    ⡇   ⠓⠒⠒⠒⠃                 ⡇
     │⠉⠉⠉⠉⠁                         ⡇
     │                              ⡇·················⣀⣀⣀⣀⣀⣀
     │                              ⡇                 ⡇    ⢸
     │                              ⡇                 ⡇    ⠸
     │                              ⡇                 ⡇
     │                              ⡇        ⡖⠒⠒⠒⠒⠒⠒⠒⠒⠃
     │                              ⡇        ⡇
     │                              ⡇        ⡇
22.9 │                              ⣇⣀⣀⣀⣀⣀⣀⣀⣀⡇
     └────────────┬───────────┬───────────┬───────────┬─────
      10:00:00  11:00       12:00       13:00       14:30:00
high 23.8 at 11:00:00  low 22.9 at 12:30:00
· VWAP
)";

const char* const kAsciiDay = R"(AXR  6/3/2017  open 23.4  close 23.2  volume 1.7K
23.8 |            |-----|
     |            |     |
     |            |     |
     |            |.....|-----------|
     |            |                 |
     |    |---|   |                 |
     |    |...|---|                 |
     |*---|                         |
     |                              |.................|----|
     |                              |                 |    |
     |                              |                 |    |
     |                              |                 |
     |                              |        |--------|
     |                              |        |
     |                              |        |
22.9 |                              |--------|
     +------------+-----------+-----------+-----------+-----
      10:00:00  11:00       12:00       13:00       14:30:00
high 23.8 at 11:00:00  low 22.9 at 12:30:00
. VWAP
)";

const char* const kAsciiDaily = R"(AXR  daily candles 6/3/2017 to 9/3/2017  (4 days)
24.5 |                                               |
     |                                               |
     |                                               |
     |      |                                        O
     |      |             |                          O
     |      |             |                          O
     |      #             O            |             O
     |      #             O            #             O
     |      #             O......      #       ......O
     |      #             |      ......#.......      |
     |      |                          #
     |      |                          #
     |      |                          #
     |      |                          |
     |      |
22.0 |      |
     +------------------------------------------------------
      6/3/2017                                      9/3/2017
O rose  # fell  . 2-day average
)";

TEST(TerminalPlot, SmallDayInBrailleAtSixtyColumns) {
  const StoredDay day = fixedDay();
  const std::string plot = dayPlotOf(day, false);
  EXPECT_EQ(plot, kUnicodeDay);
}

TEST(TerminalPlot, SmallDayInAsciiAtSixtyColumns) {
  const StoredDay day = fixedDay();
  const std::string plot = dayPlotOf(day, true);
  EXPECT_EQ(plot, kAsciiDay);
  // An exact match alone would still pass if a non-ASCII character slipped into the expected
  // picture too, so the bytes are checked on their own.
  for (const char c : plot) EXPECT_TRUE(c == '\n' || (c >= ' ' && c <= '~')) << plot;
}

TEST(TerminalPlot, DayWithoutTradesSaysSo) {
  // With no trades the title keeps just the code and date, and no axes or footer follow.
  EXPECT_EQ(dayPlotOf({}, false), "AXR  6/3/2017\nNo trades\n");
}

// Days that fell and rose, each the open, the high, the low and the close of its trades.
Stock fourDays() {
  Stock stock;
  const double prices[][4] = {
      {23.5, 24, 22, 23}, {23.2, 23.9, 23, 23.5}, {23.3, 23.5, 22.4, 22.5}, {23.1, 24.5, 23, 24}};
  for (std::int32_t d = 0; d < 4; ++d) {
    const Date date(6 + d, 3, 2017);
    const Time times[] = {Time(9, 0, 0, true), Time(10, 0, 0, true), Time(11, 0, 0, true),
                          Time(1, 0, 0, false)};
    for (std::int32_t i = 0; i < 4; ++i) {
      stock.addTransaction(Transaction(date, times[i], prices[d][i], 1));
    }
  }
  return stock;
}

TEST(TerminalPlot, DailyCandlesInAsciiAtSixtyColumns) {
  const Stock stock = fourDays();
  EXPECT_EQ(dailyPlotOf(summarizeTradingDays(stock), 2), kAsciiDaily);
  // Fewer days than the average takes: no average, and the legend does not name it.
  const std::string unaveraged = dailyPlotOf(summarizeTradingDays(stock), 5);
  std::istringstream rows(unaveraged);
  std::string line;
  std::getline(rows, line);  // the title
  for (int row = 0; row < kPlotRows && std::getline(rows, line); ++row) {
    EXPECT_EQ(line.find('.', line.find('|')), std::string::npos) << line;
  }
  EXPECT_EQ(unaveraged.substr(unaveraged.rfind('\n', unaveraged.size() - 2) + 1),
            "O rose  # fell\n");
  // One column per day when there are more days than columns: still 16 plot rows, no wider.
  std::vector<DaySummary> many(500, summarizeTradingDays(stock)[0]);
  const std::string wide = dailyPlotOf(many);
  std::size_t lines = 0, longest = 0, at = 0;
  for (std::size_t end = wide.find('\n'); end != std::string::npos; end = wide.find('\n', at)) {
    longest = std::max(longest, end - at);
    at = end + 1;
    ++lines;
  }
  EXPECT_EQ(lines, 20u);
  EXPECT_LE(longest, 60u);
}

// The previous close is a level of '=' in the row of its price, on an axis widened to it when
// the day stays on one side of it, and the legend under the plot names it; without one, neither.
TEST(TerminalPlot, PreviousCloseIsALevelNamedInTheLegend) {
  const struct {
    std::optional<double> prevClose;
    const char* top;  // the y axis' label on the first row of the picture
    int levelRow;     // the picture's row of the level, -1 for none
    const char* legend;
  } kCases[] = {
      {std::nullopt, "23.8", -1, ". VWAP"},
      {23.0, "23.8", 13, ". VWAP  = previous close 23"},  // (23.8 - 23) / 0.9 of 15 rows
      {24.1, "24.1", 0, ". VWAP  = previous close 24.1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.legend);
    const std::string plot = dayPlotOf("AXR", fixedDay(), 60, true, c.prevClose);
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = plot.find('\n', at)) != std::string::npos; at = end + 1) {
      lines.push_back(plot.substr(at, end - at));
    }
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[1].substr(0, lines[1].find(' ')), c.top);
    for (int row = 0; row < kPlotRows; ++row) {
      const std::string& line = lines[static_cast<std::size_t>(row) + 1];
      EXPECT_EQ(line.find('=') != std::string::npos, row == c.levelRow) << line;
    }
    EXPECT_EQ(lines.back(), c.legend);
  }
  // A day that traded no volume has no VWAP: the legend names the level alone, or is left out.
  StoredDay noVolume;
  noVolume.insert(Transaction(kDay, Time(10, 0, 0, true), 23.4, 0));
  noVolume.insert(Transaction(kDay, Time(11, 0, 0, true), 23.5, 0));
  const std::string level = dayPlotOf("AXR", noVolume, 60, true, 23.0);
  EXPECT_EQ(level.substr(level.rfind('\n', level.size() - 2) + 1), "= previous close 23\n");
  const std::string bare = dayPlotOf("AXR", noVolume, 60, true);
  EXPECT_EQ(bare.substr(bare.rfind('\n', bare.size() - 2) + 1),
            "high 23.5 at 11:00:00  low 23.4 at 10:00:00\n");
}

// Every line of a plot within `width` columns on screen; the lines, for a closer look.
std::vector<std::string> expectWithin(const std::string& plot, std::size_t width) {
  std::vector<std::string> lines;
  // The condition sets end before the body or the step reads it.
  for (std::size_t at = 0, end; (end = plot.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(plot.substr(at, end - at));
    EXPECT_LE(displayWidth(lines.back()), width) << lines.back();
  }
  return lines;
}

// At 40 columns the title and the footer wrap between their parts; a code wider than a line is
// cut to it; the picture keeps its rows.
TEST(TerminalPlot, TitleAndFooterStayWithinANarrowTerminal) {
  const StoredDay day = fixedDay();
  Stock stock;
  for (std::int32_t i = 0; i < day.size(); ++i) stock.addTransaction(day.getAt(i));
  const std::vector<DaySummary> days = summarizeTradingDays(stock);
  for (const bool ascii : {false, true}) {
    const std::vector<std::string> lines = expectWithin(dayPlotOf("\xC3\x89"
                                                                  "CU",
                                                                  day, 40, ascii),
                                                        40);
    ASSERT_EQ(lines.size(), 23u);
    EXPECT_EQ(lines[0],
              "\xC3\x89"
              "CU  6/3/2017  open 23.4  close 23.2");
    EXPECT_EQ(lines[1], "volume 1.7K");
    EXPECT_EQ(lines[20], "high 23.8 at 11:00:00");
    EXPECT_EQ(lines[21], "low 22.9 at 12:30:00");
    EXPECT_EQ(lines[22], ascii ? ". VWAP" : "\u00B7 VWAP");
    const std::string longCode(229, 'A');
    for (const std::string& plot :
         {dayPlotOf(longCode, day, 40, ascii), dayPlotOf(longCode, {}, 40, ascii),
          dailyPlotOf(longCode, days, 40, ascii), dailyPlotOf(longCode, {}, 40, ascii),
          dailyPlotOf("\xC3\x89"
                      "CU",
                      days, 30, ascii)}) {
      expectWithin(plot, 40);
    }
    EXPECT_EQ(expectWithin(dailyPlotOf(longCode, days, 40, ascii), 40)[0],
              std::string(39, 'A') + (ascii ? "~" : "\u2026"));
    // Prices of fifteen digits each side of the point, at the narrowest plot.
    StoredDay wide;
    wide.insert(Transaction(kDay, Time(10, 0, 0, true), 123456789012345, 1));
    wide.insert(Transaction(kDay, Time(11, 0, 0, true), 0.000123456789012345, 1));
    expectWithin(dayPlotOf("X", wide, 30, ascii), 30);
  }
}

}  // namespace
