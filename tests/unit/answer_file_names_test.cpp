#include "format/answer_file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ChartFileName, EscapesTheBytesThatWouldLeaveTheFolderOrBreakTheName) {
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

TEST(ChartFileName, NamesTheDayOrAllDays) {
  EXPECT_EQ(chartFileName("AXR", Date(6, 3, 2017)), "price-chart-AXR-6-3-2017.svg");
  EXPECT_EQ(chartFileName("AXR", std::nullopt), "price-chart-AXR.svg");
  EXPECT_EQ(chartFileName("A/B", Date(1, 12, 2017)), "price-chart-A%2FB-1-12-2017.svg");
  EXPECT_EQ(chartFileName("X", Date(-1, 0, 17)), "price-chart-X--1-0-17.svg");
}

}  // namespace
