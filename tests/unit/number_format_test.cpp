#include "app/number_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <sstream>

namespace {

TEST(NumberFormat, WritesSixSignificantDigits) {
  const std::pair<double, const char*> cases[] = {
      {-1, "-1"},
      {12.5, "12.5"},
      {1000, "1000"},
      {12500, "12500"},
      {999999, "999999"},
      {1000000, "1e+06"},
      {1234567, "1.23457e+06"},
      {3.14159265, "3.14159"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {0, "0"},
      {0.1 * 3, "0.3"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatNumber(c.first), c.second) << c.second;
}

// The default format of an output stream is the reference; compare over many magnitudes.
TEST(NumberFormat, AgreesWithADefaultFormattedStream) {
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> exponent(-12, 12);
  std::vector<double> values = {std::numeric_limits<double>::max(),
                                -std::numeric_limits<double>::max(), 5e-324, -0.0};
  for (int i = 0; i < 20000; ++i) {
    values.push_back(std::pow(10.0, exponent(random)) * (i % 2 ? 1 : -1));
  }
  for (double value : values) {
    std::ostringstream reference;
    reference << value;
    EXPECT_EQ(formatNumber(value), reference.str());
  }
}

}  // namespace
