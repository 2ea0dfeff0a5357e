#include "model/date_span.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DateSpan, ReadsBothSidesOrOneAndRefusesTheRest) {
  const Date first(6, 3, 2017), last(10, 3, 2017);
  const struct {
    const char* text;
    std::optional<Date> first, last;
    bool valid;
  } cases[] = {
      {"6/3/2017..10/3/2017", first, last, true},
      {"06/03/2017..10/03/2017", first, last, true},
      {"6/3/2017..", first, std::nullopt, true},
      {"..10/3/2017", std::nullopt, last, true},
      {"..", std::nullopt, std::nullopt, false},
      {"6/3/2017...10/3/2017", {}, {}, false},
      {"6/3/2017..x", {}, {}, false},
      {"31/2/2017..", {}, {}, false},
      {"6/3/2017 ..10/3/2017", {}, {}, false},
      {"6/3/2017", {}, {}, false},
  };
  for (const auto& c : cases) {
    const std::optional<DateSpan> span = DateSpan::fromText(c.text);
    ASSERT_EQ(span.has_value(), c.valid) << c.text;
    if (!span) continue;
    EXPECT_EQ(span->first, c.first) << c.text;
    EXPECT_EQ(span->last, c.last) << c.text;
  }
  // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
  // inside the braces.
  EXPECT_FALSE((DateSpan{last, first}.isOrdered()));
  EXPECT_TRUE((DateSpan{first, first}.isOrdered()));
}

TEST(DateSpan, HoldsCalendarDaysOnlyOpenEndsIncluded) {
  const Date first(28, 2, 2017), last(1, 3, 2017);
  const struct {
    Date date;
    bool inBoth, inFromOn, inUpTo;  // FROM..TO, FROM.. and ..TO
  } cases[] = {
      {Date(28, 2, 2017), true, true, true},
      {Date(1, 3, 2017), true, true, true},
      {Date(27, 2, 2017), false, false, true},
      {Date(2, 3, 2017), false, true, false},
      {Date(1, 1, 1), false, false, true},
      {Date(31, 12, 9999), false, true, false},
      // Dates of no calendar, among the others by their numbers.
      {Date(31, 2, 2017), false, false, false},
      {Date(0, 3, 2017), false, false, false},
      {Date(0, 0, 0), false, false, false},
      {Date(1, 1, 10000), false, false, false},
      {Date(1, 1, -5), false, false, false},
  };
  for (const auto& c : cases) {
    const std::string date = c.date.toString();
    EXPECT_EQ((DateSpan{first, last}.contains(c.date)), c.inBoth) << date;
    EXPECT_EQ((DateSpan{first, std::nullopt}.contains(c.date)), c.inFromOn) << date;
    EXPECT_EQ((DateSpan{std::nullopt, last}.contains(c.date)), c.inUpTo) << date;
  }
}

}  // namespace
