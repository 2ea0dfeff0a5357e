#include "model/trade_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "model/time_of_day.h"

namespace {

TEST(ClockWindow, ReadsTwelveAndTwentyFourHourClocksAndRefusesTheRest) {
  const struct {
    const char* text;
    std::optional<ClockWindow> window;
  } cases[] = {
      {"9:30..10:00", ClockWindow{34200, 36000}},
      {"9:30:00 AM..10:00 AM", ClockWindow{34200, 36000}},
      {"09:30:15..10:00:01", ClockWindow{34215, 36001}},
      {"13:00..16:00", ClockWindow{46800, 57600}},
      {"1:00 PM..4:00PM", ClockWindow{46800, 57600}},
      {"12:00 AM..12:30 AM", ClockWindow{0, 1800}},
      {"12:00 PM..12:30 pm", ClockWindow{43200, 45000}},
      {"0:00..24:00", ClockWindow{0, 86400}},
      {"24:00..24:00", ClockWindow{86400, 86400}},  // read, and not in order
      {"10:00..9:30", ClockWindow{36000, 34200}},
      {"9:30", std::nullopt},
      {"9:30..", std::nullopt},
      {"9:3..10:00", std::nullopt},
      {"9:60..10:00", std::nullopt},
      {"9:30:60..10:00", std::nullopt},
      {"13:00 AM..2:00 PM", std::nullopt},
      {"0:30 AM..2:00 PM", std::nullopt},
      {"24:01..24:00", std::nullopt},
      {"25:00..26:00", std::nullopt},
      {"9:30 XM..10:00", std::nullopt},
      {" 9:30..10:00", std::nullopt},
      {"-1:00..10:00", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<ClockWindow> read = ClockWindow::fromText(c.text);
    ASSERT_EQ(read.has_value(), c.window.has_value()) << c.text;
    if (!read) continue;
    EXPECT_EQ(read->first, c.window->first) << c.text;
    EXPECT_EQ(read->end, c.window->end) << c.text;
  }
  EXPECT_FALSE(ClockWindow::fromText("24:00..24:00")->isOrdered());
  EXPECT_FALSE(ClockWindow::fromText("10:00..9:30")->isOrdered());
}

TEST(ClockWindow, FileNamePartShowsSecondsOnlyWhenThereAreAny) {
  EXPECT_EQ(ClockWindow::fromText("9:30..10:00")->fileNamePart(), "0930-1000");
  EXPECT_EQ(ClockWindow::fromText("12:00 AM..24:00")->fileNamePart(), "0000-2400");
  EXPECT_EQ(ClockWindow::fromText("9:30:15..13:00")->fileNamePart(), "093015-1300");
}

// A stored time falls into the window a bar would put it in: its numbers' seconds, and a time
// beyond the day at the day's first or last second.
TEST(TradeFilter, KeepsFromAtFromUpToBeforeToByTheSecondsABarReads) {
  const TradeFilter window{ClockWindow{34200, 36000}, std::nullopt};  // 9:30..10:00
  const TradeFilter night{ClockWindow{0, 60}, std::nullopt};          // the first minute
  const TradeFilter lastSecond{ClockWindow{86399, 86400}, std::nullopt};
  const struct {
    Time time;
    const TradeFilter& filter;
    bool kept;
  } cases[] = {
      {Time(9, 30, 0, true), window, true},        {Time(9, 29, 59, true), window, false},
      {Time(9, 59, 59, true), window, true},       {Time(10, 0, 0, true), window, false},
      {Time(9, 30, 0, false), window, false},  // 9:30 PM
      {Time(8, 90, 0, true), window, true},    // 9:30 by its numbers
      {Time(9, 75, 0, true), window, false},   // 10:15 by its numbers
      {Time(12, 0, 0, true), night, true},     // midnight
      {Time(12, 0, 59, true), night, true},        {Time(12, 1, 0, true), night, false},
      {Time(12, 0, 0, false), night, false},      // noon
      {Time(-1, 0, 0, true), night, true},        // before the day: its first second
      {Time(13, 0, 0, false), lastSecond, true},  // beyond the day: its last second
      {Time(11, 59, 59, false), lastSecond, true}, {Time(11, 59, 58, false), lastSecond, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.filter.keeps(c.time.secondsSinceMidnight(), 1), c.kept) << c.time.toString();
  }
}

TEST(TradeFilter, KeepsAtLeastTheMinimumVolumeAndEveryTradeWithoutBounds) {
  const TradeFilter blocks{std::nullopt, 100000.0};
  EXPECT_TRUE(blocks.keeps(0, 100000));
  EXPECT_TRUE(blocks.keeps(0, 1e308));
  EXPECT_FALSE(blocks.keeps(0, 99999.999));
  EXPECT_FALSE(blocks.keeps(0, -0.0));
  EXPECT_FALSE(blocks.keeps(0, std::nan("")));
  EXPECT_FALSE(blocks.keepsAll());
  EXPECT_TRUE(TradeFilter{}.keepsAll());
  EXPECT_TRUE(TradeFilter{}.keeps(-5, std::nan("")));
}

}  // namespace
