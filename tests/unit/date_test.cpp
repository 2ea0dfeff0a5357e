#include "model/date.h"

#include <gtest/gtest.h>

#include "tests/unit/order_checks.h"

namespace {

struct ParseCase {
  const char* text;
  std::int32_t day, month, year;
  const char* written;
};

TEST(Date, ParsesDayMonthYearAndWritesWithoutLeadingZeros) {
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

}  // namespace
