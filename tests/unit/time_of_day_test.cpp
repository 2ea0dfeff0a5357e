/*
 * Tests a Time through its stored hour, minute, second and AM flag, through its two orders and
 * through its conversions to seconds and text. Operator < compares the stored numbers, so 12 is
 * the largest hour of its half, while clockKey() puts 12 first as a clock does. Values no clock
 * shows are stored as given, and isClockTime() tells them apart. The tests are mostly tables or
 * loops that put the row's text in the failure message.
 */
#include "model/time_of_day.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <string>

#include "tests/unit/order_checks.h"

namespace {

// `written` is the toString() form, which drops leading zeros: "09:05:07" comes back as "9:5:7
// PM".
struct ParseCase {
  const char* text;
  bool isAM;
  std::int32_t hour, minute, second;
  const char* written;
};

TEST(Time, ParsesHourMinuteSecondAndTakesTheHalfFromTheFlag) {
  // Fields split at colons and a number ends at the first character that does not fit, so
  // "9.30.00" is hour 9 with minute and second 0. A fourth field and letters after the seconds are
  // ignored, and nothing is range-checked: "13:75:-1" is kept as it stands.
  const ParseCase cases[] = {
      {"9:30:00", true, 9, 30, 0, "9:30:0 AM"}, {"09:05:07", false, 9, 5, 7, "9:5:7 PM"},
      {"9:30", true, 9, 30, 0, "9:30:0 AM"},    {"9:30:00:15", true, 9, 30, 0, "9:30:0 AM"},
      {"9.30.00", true, 9, 0, 0, "9:0:0 AM"},   {"9:30:00AM", false, 9, 30, 0, "9:30:0 PM"},
      {"", false, 0, 0, 0, "0:0:0 PM"},         {"13:75:-1", true, 13, 75, -1, "13:75:-1 AM"},
  };
  for (const ParseCase& c : cases) {
    const Time time{std::string(c.text), c.isAM};
    EXPECT_EQ(time.getHour(), c.hour) << c.text;
    EXPECT_EQ(time.getMinute(), c.minute) << c.text;
    EXPECT_EQ(time.getSecond(), c.second) << c.text;
    EXPECT_EQ(time.getIsAM(), c.isAM) << c.text;
    EXPECT_EQ(time.toString(), c.written) << c.text;
  }
  // A default Time is AM, so it differs from the empty text read with a false flag above.
  EXPECT_EQ(Time().toString(), "0:0:0 AM");
}

struct OrderCase {
  Time earlier, later;
};

TEST(Time, NoonSortsAfterAfternoonHoursAndAmBeforePm) {
  // The half is compared first, then hour, minute and second by number. So 12:30 AM comes before
  // 1:00 PM although 12 > 1, and 12:00 PM comes after 11:59:59 PM.
  const OrderCase cases[] = {
      {Time(11, 59, 59, false), Time(12, 0, 0, false)},
      {Time(1, 0, 0, false), Time(12, 0, 0, false)},
      {Time(3, 45, 0, false), Time(12, 15, 0, false)},
      {Time(11, 0, 0, true), Time(12, 30, 0, true)},
      {Time(12, 30, 0, true), Time(1, 0, 0, false)},
      {Time(9, 30, 0, true), Time(9, 30, 0, false)},
      {Time(9, 30, 0, true), Time(9, 31, 0, true)},
      {Time(9, 30, 0, true), Time(9, 30, 1, true)},
  };
  for (const OrderCase& c : cases) {
    const std::string row = c.earlier.toString() + " < " + c.later.toString();
    expectStrictlyBefore(c.earlier, c.later, row);
  }
}

TEST(Time, EqualTimesAreNeitherLessNorGreater) {
  // Leading zeros are lost in parsing, so both texts store 9, 30, 0 and PM.
  const Time a("09:30:00", false);
  const Time b("9:30:0", false);
  expectEqualInOrder(a, b);
}

// Every clock time of a day, made from its seconds since midnight: 12:mm:ss AM at 0, 12:mm:ss PM
// at 43200.
Time clockTimeAt(std::int32_t seconds) {
  // For 45296 seconds, hour24 is 12, the minute is 754 % 60 = 34 and the second is 56, giving
  // 12:34:56 PM.
  const std::int32_t hour24 = seconds / 3600;
  const std::int32_t hour = hour24 % 12 == 0 ? 12 : hour24 % 12;
  return Time(hour, seconds / 60 % 60, seconds % 60, hour24 < 12);
}

TEST(Time, ClockKeyAndSecondsFollowTheRealTimeOfDayThroughAWholeDay) {
  for (std::int32_t seconds = 0; seconds < 86400; ++seconds) {
    const Time time = clockTimeAt(seconds);
    // ASSERT ends the test at the first bad second, where EXPECT could report thousands.
    ASSERT_TRUE(time.isClockTime()) << time.toString();
    ASSERT_EQ(time.secondsSinceMidnight(), seconds) << time.toString();
    // Comparing neighbours is enough: if each key is below the next, the whole day is in order.
    // Second 0 has no neighbour before it.
    if (seconds > 0) {
      const Time before = clockTimeAt(seconds - 1);
      ASSERT_TRUE(before.clockKey() < time.clockKey())
          << before.toString() << " " << time.toString();
    }
  }
}

TEST(Time, ClockOrderPutsTwelveFirstInEachHalfUnlikeTheStoredOrder) {
  const Time inOrder[] = {Time(12, 15, 0, true),  Time(1, 0, 0, true),    Time(11, 59, 59, true),
                          Time(12, 0, 0, false),  Time(12, 30, 0, false), Time(1, 5, 0, false),
                          Time(3, 59, 59, false), Time(11, 59, 59, false)};
  for (std::size_t i = 1; i < std::size(inOrder); ++i) {
    EXPECT_TRUE(inOrder[i - 1].clockKey() < inOrder[i].clockKey()) << inOrder[i].toString();
  }
  EXPECT_TRUE(Time(3, 59, 59, false) < Time(12, 30, 0, false));  // the stored order differs
}

TEST(Time, ClockKeyIsATotalOrderOverStoredValuesOutsideTheClock) {
  const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // Ascending in clock order: 12 first, then hours by number, negatives before 0.
  const Time inOrder[] = {
      Time(12, 0, 0, true),        Time(kMin, 0, 0, true),        Time(-5, kMax, kMax, true),
      Time(0, kMin, 0, true),      Time(0, -1, kMin, true),       Time(0, -1, kMax, true),
      Time(0, 0, 0, true),         Time(13, 0, 0, true),          Time(kMax, kMax, kMax, true),
      Time(12, kMin, kMin, false), Time(kMin, kMin, kMin, false), Time(kMax, kMax, kMax, false)};
  for (std::size_t i = 0; i < std::size(inOrder); ++i) {
    // Only the first entry is a clock time; hour 0 is not one, since midnight is stored as 12 AM.
    EXPECT_EQ(inOrder[i].isClockTime(), i == 0) << inOrder[i].toString();
    // Every pair is tried both ways round, and each entry with itself, so different stored values
    // must have different keys, even at the integer limits.
    for (std::size_t j = 0; j < std::size(inOrder); ++j) {
      const std::string row = inOrder[i].toString() + " vs " + inOrder[j].toString();
      EXPECT_EQ(inOrder[i].clockKey() < inOrder[j].clockKey(), i < j) << row;
      EXPECT_EQ(inOrder[i].clockKey() == inOrder[j].clockKey(), i == j) << row;
    }
  }
}

TEST(Time, SecondsSinceMidnightOfStoredValuesOutsideTheClockDoNotOverflow) {
  // The limits are held in 64 bits because kMax * 3600 below would overflow 32.
  const std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  const std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  const struct {
    Time time;
    std::int64_t seconds;
  } cases[] = {
      {Time(13, 0, 0, true), 13 * 3600},
      {Time(-5, 0, 0, false), 43200 - 5 * 3600},
      {Time(0, 60, 60, true), 3660},
      {Time(static_cast<std::int32_t>(kMax), static_cast<std::int32_t>(kMax),
            static_cast<std::int32_t>(kMax), false),
       43200 + kMax * 3600 + kMax * 60 + kMax},
      {Time(static_cast<std::int32_t>(kMin), static_cast<std::int32_t>(kMin),
            static_cast<std::int32_t>(kMin), true),
       kMin * 3600 + kMin * 60 + kMin},
  };
  for (const auto& c : cases) {
    // Outside the clock the sum is still hour * 3600 + minute * 60 + second, plus 43200 for PM:
    // hour -5 PM gives 43200 - 18000 = 25200.
    EXPECT_EQ(c.time.secondsSinceMidnight(), c.seconds) << c.time.toString();
    EXPECT_FALSE(c.time.isClockTime()) << c.time.toString();
  }
}

TEST(Time, ClockTimesAreWrittenIsoAndOthersKeepTheirStoredText) {
  const auto iso = [](const Time& time) {
    // The longest stored text, three 11-character numbers with two colons and " AM", takes 38
    // characters, so 64 are enough.
    char text[64];
    return std::string(text, time.writeIsoTo(text));
  };
  // In ISO form 12 AM becomes 00, 12 PM stays 12 and other PM hours gain 12.
  EXPECT_EQ(iso(Time(12, 30, 5, true)), "00:30:05");
  EXPECT_EQ(iso(Time(12, 15, 0, false)), "12:15:00");
  EXPECT_EQ(iso(Time(1, 5, 9, false)), "13:05:09");
  EXPECT_EQ(iso(Time(11, 59, 59, true)), "11:59:59");
  EXPECT_EQ(iso(Time(13, 0, 0, false)), "13:0:0 PM");
  EXPECT_EQ(iso(Time(0, 10, 0, true)), "0:10:0 AM");
  EXPECT_EQ(iso(Time(9, 60, 0, true)), "9:60:0 AM");
}

}  // namespace
