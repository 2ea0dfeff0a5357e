/*
 * Checks that DateSpan::fromText reads "first..last" with either side left out but not both, and
 * that isOrdered accepts a span of one day and rejects a reversed one.
 */
#include "model/date_span.h"

#include <gtest/gtest.h>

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

}  // namespace
