#include "format/terminal_plot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const Date kDay(6, 3, 2017);

// A small fixed day from 10:00 to 14:30 with its high at 11:00 and its low at 12:30 PM, which
// the stored order puts last.
BinarySearchTree<Transaction> fixedDay() {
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
  BinarySearchTree<Transaction> day;
  for (const auto& t : trades) day.insert(Transaction(kDay, t.time, t.price, t.volume));
  return day;
}

// The plots of the fixed day and of four days at 60 columns, as they look on a terminal.
const char* const kUnicodeDay = R"(AXR  6/3/2017  open 23.4  close 23.2  volume 1700
23.8 │            ⡏⠉⠉⠉⠉⠉⡇
     │            ⡇     ⡇
     │            ⡇     ⡇
     │            ⡇     ⠧⠤⠤⠤⠤⠤⠤⠤⠤⠤⠤⠤⡄
     │            ⡇                 ⡇
     │    ⡖⠒⠒⠒⡆   ⡇                 ⡇
     │    ⡇   ⠓⠒⠒⠒⠃                 ⡇
     │⠉⠉⠉⠉⠁                         ⡇
     │                              ⡇                 ⣀⣀⣀⣀⣀⣀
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
)";

const char* const kAsciiDay = R"(AXR  6/3/2017  open 23.4  close 23.2  volume 1700
23.8 |            |-----|
     |            |     |
     |            |     |
     |            |     |-----------|
     |            |                 |
     |    |---|   |                 |
     |    |   |---|                 |
     |*---|                         |
     |                              |                 |----|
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
)";

const char* const kAsciiDaily = R"(AXR  daily closes 6/3/2017 to 9/3/2017  (4 days)
24.5 |                                               |
     |                                               |
     |                                               |
     |      |                                        *
     |      |             |                          |
     |      |             |                          |
     |      |             *            |             |
     |      |             |            |             |
     |      |             |            |             |
     |      *             |            |             |
     |      |                          |
     |      |                          |
     |      |                          *
     |      |                          |
     |      |
  22 |      |
     +------------------------------------------------------
      6/3/2017                                      9/3/2017
)";

TEST(TerminalPlot, SmallDayInBrailleAtSixtyColumns) {
  const BinarySearchTree<Transaction> day = fixedDay();
  const std::string plot = terminalDayPlot("AXR", summarizeDay(kDay, day), day, 60, false);
  EXPECT_EQ(plot, kUnicodeDay);
}

TEST(TerminalPlot, SmallDayInAsciiAtSixtyColumns) {
  const BinarySearchTree<Transaction> day = fixedDay();
  const std::string plot = terminalDayPlot("AXR", summarizeDay(kDay, day), day, 60, true);
  EXPECT_EQ(plot, kAsciiDay);
  for (const char c : plot) EXPECT_TRUE(c == '\n' || (c >= ' ' && c <= '~')) << plot;
}

TEST(TerminalPlot, DayWithoutTradesSaysSo) {
  EXPECT_EQ(terminalDayPlot("AXR", summarizeDay(kDay, {}), {}, 60, false),
            "AXR  6/3/2017\nNo trades\n");
}

TEST(TerminalPlot, DailyClosesInAsciiAtSixtyColumns) {
  Stock stock;
  const double closes[][3] = {{23, 24, 22}, {23.5, 23.9, 23}, {22.5, 23.5, 22.4}, {24, 24.5, 23}};
  for (std::int32_t d = 0; d < 4; ++d) {
    const Date date(6 + d, 3, 2017);
    stock.addTransaction(Transaction(date, Time(10, 0, 0, true), closes[d][1], 1));
    stock.addTransaction(Transaction(date, Time(11, 0, 0, true), closes[d][2], 1));
    stock.addTransaction(Transaction(date, Time(3, 0, 0, false), closes[d][0], 1));
  }
  const std::string plot = terminalDailyPlot("AXR", summarizeTradingDays(stock), 60, true);
  EXPECT_EQ(plot, kAsciiDaily);
  // One column per day when there are more days than columns: still 16 plot rows, no wider.
  std::vector<DaySummary> many(500, summarizeTradingDays(stock)[0]);
  const std::string wide = terminalDailyPlot("AXR", many, 60, true);
  std::size_t lines = 0, longest = 0, at = 0;
  for (std::size_t end = wide.find('\n'); end != std::string::npos; end = wide.find('\n', at)) {
    longest = std::max(longest, end - at);
    at = end + 1;
    ++lines;
  }
  EXPECT_EQ(lines, 19u);
  EXPECT_LE(longest, 60u);
}

}  // namespace
