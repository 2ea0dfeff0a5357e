#include "model/numeric_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct IntCase {
  const char* text;
  std::int32_t expected;
};

TEST(NumericText, LeadingIntFollowsFormattedExtraction) {
  const IntCase cases[] = {
      {"31", 31},
      {" \t7 ", 7},
      {"08", 8},
      {"09", 9},
      {"+5", 5},
      {"-3", -3},
      {"12abc", 12},
      {"3.9", 3},
      {"0x1A", 0},
      {"", 0},
      {"abc", 0},
      {"-", 0},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"99999999999999999999", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"-2147483649", -2147483647 - 1},
  };
  for (const IntCase& c : cases) EXPECT_EQ(leadingInt(c.text), c.expected) << '"' << c.text << '"';
}

struct DoubleCase {
  const char* text;
  double expected;
};

TEST(NumericText, LeadingDoubleFollowsFormattedExtraction) {
  const double largest = std::numeric_limits<double>::max();
  const DoubleCase cases[] = {
      {"12.5", 12.5}, {" 1000\r", 1000},  {"-0.25x", -0.25},
      {"1e3", 1000},  {"1.5E+2", 150},    {"12.5e", 0},
      {"1e", 0},      {"1e+", 0},         {"inf", 0},
      {"nan", 0},     {".", 0},           {"0x1A", 0},
      {"1e-999", 0},  {"1e999", largest}, {"-1e999", -largest},
      {"", 0},        {"abc", 0},         {".5", 0.5},
  };
  for (const DoubleCase& c : cases) {
    EXPECT_EQ(leadingDouble(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(NumericText, ThreeIntsSplitsAtTheSeparatorOnly) {
  EXPECT_EQ(threeInts("31/03/2017", '/'), (std::array<std::int32_t, 3>{31, 3, 2017}));
  EXPECT_EQ(threeInts("15/6", '/'), (std::array<std::int32_t, 3>{15, 6, 0}));
  EXPECT_EQ(threeInts("15//2017", '/'), (std::array<std::int32_t, 3>{15, 0, 2017}));
  EXPECT_EQ(threeInts("/3/", '/'), (std::array<std::int32_t, 3>{0, 3, 0}));
  EXPECT_EQ(threeInts("1/2/3/4", '/'), (std::array<std::int32_t, 3>{1, 2, 3}));
  EXPECT_EQ(threeInts("9:30", ':'), (std::array<std::int32_t, 3>{9, 30, 0}));
  EXPECT_EQ(threeInts("", ':'), (std::array<std::int32_t, 3>{0, 0, 0}));
}

}  // namespace
