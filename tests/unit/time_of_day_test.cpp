#include "model/time_of_day.h"

#include <gtest/gtest.h>

#include "tests/unit/order_checks.h"

namespace {

struct ParseCase {
  const char* text;
  bool isAM;
  std::int32_t hour, minute, second;
  const char* written;
};

TEST(Time, ParsesHourMinuteSecondAndTakesTheHalfFromTheFlag) {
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
  EXPECT_EQ(Time().toString(), "0:0:0 AM");
}

struct OrderCase {
  Time earlier, later;
};

TEST(Time, NoonSortsAfterAfternoonHoursAndAmBeforePm) {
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
  const Time a("09:30:00", false);
  const Time b("9:30:0", false);
  expectEqualInOrder(a, b);
}

}  // namespace
