#include "format/answer_file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AnswerFileNames, EscapesTheBytesThatWouldLeaveTheFolderOrBreakTheName) {
  const struct {
    std::string code;
    std::string escaped;
  } cases[] = {
      {"AXR", "AXR"},
      {"A/B", "A%2FB"},
      {"../x", "%2E.%2Fx"},
      {".", "%2E"},
      {"A.B.", "A.B."},
      {"50%", "50%25"},
      {"%2F", "%252F"},
      {std::string("A\0B", 3), "A%00B"},
      {"A B\xC3\xA9", "A B\xC3\xA9"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(escapeCodeForFileName(c.code), c.escaped) << c.code;
}

TEST(AnswerFileNames, NamesTheChartOfTheDayOrAllDays) {
  EXPECT_EQ(chartFileName("AXR", Date(6, 3, 2017)), "price-chart-AXR-6-3-2017.svg");
  EXPECT_EQ(chartFileName("AXR", std::nullopt), "price-chart-AXR.svg");
  EXPECT_EQ(chartFileName("A/B", Date(1, 12, 2017)), "price-chart-A%2FB-1-12-2017.svg");
  EXPECT_EQ(chartFileName("X", Date(-1, 0, 17)), "price-chart-X--1-0-17.svg");
}

TEST(AnswerFileNames, NamesTheReportOfADayByItsFormat) {
  const Date day(5, 3, 2017);
  EXPECT_EQ(reportFileName(day, Format::text), "price-change-5-3-2017.csv");
  EXPECT_EQ(reportFileName(day, Format::csv), "price-change-5-3-2017.csv");
  EXPECT_EQ(reportFileName(day, Format::tsv), "price-change-5-3-2017.tsv");
  EXPECT_EQ(reportFileName(day, Format::json), "price-change-5-3-2017.json");
  EXPECT_EQ(reportFileName(day, Format::ndjson), "price-change-5-3-2017.ndjson");
}

TEST(AnswerFileNames, NamesASpanByItsSidesForTheReportAndTheChart) {
  const Date first(6, 3, 2017);
  const Date last(10, 3, 2017);
  const struct {
    DateSpan span;
    std::string named;
  } cases[] = {
      {{first, last}, "6-3-2017-to-10-3-2017"},
      {{first, std::nullopt}, "from-6-3-2017"},
      {{std::nullopt, last}, "to-10-3-2017"},
      {{first, first}, "6-3-2017-to-6-3-2017"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(spanReportFileName("A/B", c.span, Format::tsv),
              "price-change-A%2FB-" + c.named + ".tsv");
    EXPECT_EQ(spanChartFileName("A/B", c.span), "price-chart-A%2FB-" + c.named + ".svg");
  }
}

}  // namespace
