/*
 * Pins down two ways of reading a date and two of writing one. The Date constructor takes what
 * integers it finds between slashes, while fromCalendarText refuses text that is not a real date
 * in full form. toString writes the stored numbers back, and writeIsoTo uses the ISO form only for
 * real dates.
 */
#include "model/date.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/unit/order_checks.h"

namespace {

struct ParseCase {
  const char* text;
  std::int32_t day, month, year;
  const char* written;
};

TEST(Date, ParsesDayMonthYearAndWritesWithoutLeadingZeros) {
  // The constructor does not check the calendar, so 45/13/-1 is kept as it stands. A part without
  // a leading number becomes 0, and 2147483648 is clamped to 2147483647. "2017-03-31" has no
  // slash, so its leading 2017 lands in the day.
  const ParseCase cases[] = {
      {"31/03/2017", 31, 3, 2017, "31/3/2017"},
      {"01/03/2017", 1, 3, 2017, "1/3/2017"},
      {" 7 / 8 /2017", 7, 8, 2017, "7/8/2017"},
      {"7/8/2017 and more words", 7, 8, 2017, "7/8/2017"},
      {"31/03/2017/5", 31, 3, 2017, "31/3/2017"},
      {"15/6", 15, 6, 0, "15/6/0"},
      {"", 0, 0, 0, "0/0/0"},
      {"no digits", 0, 0, 0, "0/0/0"},
      {"x/3/2017", 0, 3, 2017, "0/3/2017"},
      {"15//2017", 15, 0, 2017, "15/0/2017"},
      {"+5/-3/2017", 5, -3, 2017, "5/-3/2017"},
      {"2017-03-31", 2017, 0, 0, "2017/0/0"},
      {"45/13/-1", 45, 13, -1, "45/13/-1"},
      {"2147483648/1/1", 2147483647, 1, 1, "2147483647/1/1"},
  };
  for (const ParseCase& c : cases) {
    const Date date{std::string(c.text)};
    EXPECT_EQ(date.getDay(), c.day) << c.text;
    EXPECT_EQ(date.getMonth(), c.month) << c.text;
    EXPECT_EQ(date.getYear(), c.year) << c.text;
    EXPECT_EQ(date.toString(), c.written) << c.text;
  }
  EXPECT_EQ(Date().toString(), "0/0/0");
}

struct OrderCase {
  Date earlier, later;
};

TEST(Date, OrdersByYearThenMonthThenDay) {
  // In the first row the earlier date has the larger day and month, so comparing either before the
  // year would fail. Year 17 is taken literally, not as 2017.
  const OrderCase cases[] = {
      {Date(31, 12, 2017), Date(1, 1, 2018)}, {Date(28, 1, 2017), Date(1, 2, 2017)},
      {Date(1, 3, 2017), Date(2, 3, 2017)},   {Date(1, 1, 17), Date(1, 1, 2017)},
      {Date(5, -3, 2017), Date(5, 3, 2017)},
  };
  for (const OrderCase& c : cases) {
    const std::string row = c.earlier.toString() + " < " + c.later.toString();
    expectStrictlyBefore(c.earlier, c.later, row);
  }
}

TEST(Date, EqualDatesAreNeitherLessNorGreater) {
  const Date a("05/03/2017");
  const Date b("5/3/2017");
  expectEqualInOrder(a, b);
}

TEST(Date, CalendarTextTakesOnlyRealDatesWrittenDayMonthYear) {
  // 29/2/1900 is refused and 29/2/2000 taken because a century is a leap year only when 400
  // divides it.
  const struct {
    const char* text;
    bool taken;
  } cases[] = {
      {"6/3/2017", true},    {"06/03/2017", true}, {"29/2/2024", true},  {"31/12/9999", true},
      {"2024-01-02", false}, {"abc", false},       {"2/1", false},       {"31/2/2024", false},
      {"29/2/2023", false},  {"29/2/1900", false}, {"29/2/2000", true},  {"1/13/2017", false},
      {"", false},           {"0/1/2017", false},  {"1/1/17", false},    {"001/1/2017", false},
      {"1/1/20170", false},  {" 1/1/2017", false}, {"1/1/2017 ", false}, {"+1/1/2017", false},
      {"1/1/0000", false},
  };
  for (const auto& row : cases) {
    const std::optional<Date> date = Date::fromCalendarText(row.text);
    EXPECT_EQ(date.has_value(), row.taken) << "'" << row.text << "'";
    if (date) {
      EXPECT_EQ(*date, Date(row.text)) << row.text;  // the menu's reading agrees
    }
  }
}

TEST(Date, RealDatesAreWrittenIsoAndOthersKeepTheirStoredText) {
  const auto iso = [](const Date& date) {
    char text[64];
    // The call fills the buffer before the string is built from it, and its result bounds the
    // text, so no terminating NUL is needed.
    return std::string(text, date.writeIsoTo(text));
  };
  EXPECT_EQ(iso(Date(6, 3, 2017)), "2017-03-06");
  EXPECT_EQ(iso(Date(1, 1, 17)), "0017-01-01");
  EXPECT_EQ(iso(Date(0, 0, 0)), "0/0/0");
  EXPECT_EQ(iso(Date(31, 2, 2017)), "31/2/2017");
  EXPECT_EQ(iso(Date(-1, 3, 2017)), "-1/3/2017");
}

}  // namespace
