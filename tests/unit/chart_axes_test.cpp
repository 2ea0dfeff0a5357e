#include "format/chart_axes.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "tests/unit/requires.h"

namespace {

// Ticks are ascending multiples of a 1, 2 or 5 step that cover the range within the axis.
void expectRoundAxis(const ValueAxis& axis, double lowest, double highest, int maxTicks) {
  const std::string row = std::to_string(lowest) + ".." + std::to_string(highest);
  // An infinite end would pass the two cover checks below, so it has to stop the helper here.
  ASSERT_TRUE(std::isfinite(axis.low) && std::isfinite(axis.high)) << row;
  // Within a rounding of a multiple of the step (22.9 is 229 steps of 0.1 only nearly).
  EXPECT_LE(axis.low, lowest + axis.step * 1e-9) << row;
  EXPECT_GE(axis.high, highest - axis.step * 1e-9) << row;
  EXPECT_LT(axis.low, axis.high) << row;
  // Dividing by the power of ten at or below the step leaves its leading digit: 200000 / 10^5 is
  // 2.
  const double mantissa = axis.step / std::pow(10.0, std::floor(std::log10(axis.step)));
  EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
              std::abs(mantissa - 5) < 1e-9)
      << row << " step " << axis.step;
  ASSERT_GE(axis.ticks.size(), 2u) << row;
  // Rounding the ends outwards may add ticks, so a limit of 3 allows up to 5.
  EXPECT_LE(axis.ticks.size(), static_cast<std::size_t>(maxTicks) + 2) << row;
  for (std::size_t i = 0; i < axis.ticks.size(); ++i) {
    const double multiple = axis.ticks[i] / axis.step;
    // The tolerance grows with the distance from zero, and max keeps it from vanishing for a tick
    // at 0.
    EXPECT_NEAR(multiple, std::round(multiple), 1e-6 * std::max(1.0, std::abs(multiple))) << row;
    if (i > 0) {
      EXPECT_GT(axis.ticks[i], axis.ticks[i - 1]) << row;
    }
    EXPECT_GE(axis.fraction(axis.ticks[i]), -1e-9) << row;
    EXPECT_LE(axis.fraction(axis.ticks[i]), 1 + 1e-9) << row;
  }
}

TEST(ChartAxes, ValueAxisTicksAtRoundStepsOverAnyFiniteRange) {
  // Equal ends must still give an axis with some height, and the width of -DBL_MAX..DBL_MAX
  // overflows a double if subtracted directly.
  const struct {
    double lowest, highest;
    int maxTicks;
  } cases[] = {
      {22.9, 23.4, 8},       {0, 392160, 3}, {73.4, 105.1, 8},    {-5, 5, 8},
      {23.4, 23.4, 8},       {0, 0, 3},      {1e-300, 3e-300, 8}, {-DBL_MAX, DBL_MAX, 8},
      {DBL_MAX, DBL_MAX, 8}, {0.1, 0.3, 5},
  };
  for (const auto& c : cases) {
    expectRoundAxis(valueAxis(c.lowest, c.highest, c.maxTicks), c.lowest, c.highest, c.maxTicks);
  }
  const ValueAxis sample = valueAxis(22.9, 23.4, 8);
  // Steps of 0.1 need 6 ticks from 22.9 to 23.4; steps of 0.05 would need 11, over the 8 asked
  // for.
  EXPECT_DOUBLE_EQ(sample.step, 0.1);
  EXPECT_DOUBLE_EQ(sample.ticks.front(), 22.9);
}

TEST(ChartAxes, VolumeAxisEndsAtTheRoundNumberJustAboveTheLargestBar) {
  const struct {
    double largest;
    std::vector<double> ticks;  // the last is the top
  } cases[] = {
      {10500, {0, 4000, 8000, 12000}},
      {541270, {0, 200000, 400000, 600000}},
      {1000, {0, 500, 1000}},
      {1001, {0, 400, 800, 1200}},
      {999.9999999999999, {0, 500, 1000}},
      {49, {0, 25, 50}},
      {0.7, {0, 0.2, 0.4, 0.6, 0.8}},
      {29346400000, {0, 1e10, 2e10, 3e10}},
      {0, {0, 0.5, 1}},
      {4.9406564584124654e-324, {0, 0.5, 1}},
      {1.7e308, {0, DBL_MAX / 2, DBL_MAX}},
  };
  for (const auto& c : cases) {
    const ValueAxis axis = volumeAxis(c.largest);
    ASSERT_EQ(axis.ticks.size(), c.ticks.size()) << c.largest;
    for (std::size_t i = 0; i < c.ticks.size(); ++i) {
      EXPECT_DOUBLE_EQ(axis.ticks[i], c.ticks[i]) << c.largest << " tick " << i;
    }
    EXPECT_EQ(axis.low, 0) << c.largest;
    EXPECT_EQ(axis.high, axis.ticks.back()) << c.largest;
    EXPECT_LE(axis.fraction(c.largest), 1) << c.largest;
  }
}

// The value needing the most decimals sets them for the whole list, and a negative zero loses its
// sign. Very large or very small values switch the list to six significant digits.
TEST(ChartAxes, TickTextsOfAnAxisShareTheirDecimals) {
  const struct {
    std::vector<double> values;
    std::vector<std::string> texts;
  } cases[] = {
      {{0.995, 1, 1.005}, {"0.995", "1.000", "1.005"}},
      {{22.9, 23, 23.1}, {"22.9", "23.0", "23.1"}},
      {{229 * 0.1, 230 * 0.1}, {"22.9", "23.0"}},  // 22.900000000000002 is 22.9
      {{-0.5, -0.0, 0.5}, {"-0.5", "0.0", "0.5"}},
      {{0, 200000, 400000}, {"0", "200000", "400000"}},
      {{9119146, 9119146.5}, {"9119146.0", "9119146.5"}},
      {{-DBL_MAX, 0, DBL_MAX}, {"-1.79769e+308", "0", "1.79769e+308"}},
      {{0.00001, 0.00002}, {"1e-05", "2e-05"}},
      {{123456789012345, 0.000123456789012345}, {"1.23457e+14", "0.000123457"}},
  };
  for (const auto& c : cases) EXPECT_EQ(sameDecimalTexts(c.values), c.texts) << c.texts.back();
  for (const auto& axis : {valueAxis(0.99, 1.01, 8), valueAxis(22.9, 23.4, 8)}) {
    const std::vector<std::string> texts = sameDecimalTexts(axis.ticks);
    // Equal lengths follow from equal decimals only because each axis here keeps one count of
    // digits before the point.
    for (const std::string& text : texts) EXPECT_EQ(text.size(), texts.front().size()) << text;
  }
}

// Rounding to three digits comes before the choice of unit: 999.5 becomes 1K, and 999600 becomes
// 1M, not 1000K.
TEST(ChartAxes, VolumesAreShortWithAUnit) {
  const struct {
    double volume;
    const char* text;
  } cases[] = {
      {0, "0"},         {750, "750"},        {0.5, "0.5"},           {999.4, "999"},
      {999.5, "1K"},    {1700, "1.7K"},      {12500, "12.5K"},       {392160, "392K"},
      {999600, "1M"},   {5e7, "50M"},        {29346400000, "29.3B"}, {-12500, "-12.5K"},
      {4.2e12, "4.2T"}, {1.5e15, "1.5e+15"}, {INFINITY, "inf"},      {NAN, "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(volumeText(c.volume), c.text) << c.text;
}

// 36101 rounds down to 36000 and 57567 up to 57600. A single moment on the hour still gets a full
// hour, taken backwards at 86400 because the day ends there.
TEST(ChartAxes, WholeHourSpanRoundsOutAndStaysInTheDay) {
  const struct {
    std::int64_t first, last, start, end;
  } cases[] = {
      {36101, 57567, 36000, 57600}, {36000, 36000, 36000, 39600}, {0, 0, 0, 3600},
      {86399, 86399, 82800, 86400}, {-5, 1000000000, 0, 86400},   {86400, 86400, 82800, 86400},
  };
  for (const auto& c : cases) {
    const TimeSpan span = wholeHourSpan(c.first, c.last);
    EXPECT_EQ(span.start, c.start) << c.first << ".." << c.last;
    EXPECT_EQ(span.end, c.end) << c.first << ".." << c.last;
  }
}

// The flag is true for the morning half, so hour 12 with it is 00. A time no clock shows keeps its
// stored numbers and its half.
TEST(ChartAxes, ClockTextsOnTheTwentyFourHourClock) {
  EXPECT_EQ(clockHourText(0), "00:00");
  EXPECT_EQ(clockHourText(13 * 3600 + 1800), "13:30");
  EXPECT_EQ(clockHourText(86400), "24:00");
  EXPECT_EQ(clockTimeText(Time(12, 5, 9, true)), "00:05:09");
  EXPECT_EQ(clockTimeText(Time(12, 5, 9, false)), "12:05:09");
  EXPECT_EQ(clockTimeText(Time(3, 59, 27, false)), "15:59:27");
  EXPECT_EQ(clockTimeText(Time(13, 75, -1, true)), "13:75:-1 AM");
}

TEST(ChartAxesDeathTest, ReversedOrInfiniteRangeOrTooFewTicksBreaksTheRequirement) {
  EXPECT_REQUIRES_BROKEN(valueAxis(2, 1, 8));
  EXPECT_REQUIRES_BROKEN(valueAxis(0, HUGE_VAL, 8));
  // NaN compares false with everything, so a test for lowest > highest alone would let it through.
  EXPECT_REQUIRES_BROKEN(valueAxis(NAN, 1, 8));
  EXPECT_REQUIRES_BROKEN(valueAxis(0, 1, 1));
}

}  // namespace
