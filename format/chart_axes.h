#pragma once

// The axes that the SVG and the terminal charts share: a value axis with ticks at round steps (1, 2
// or 5 times a power of ten) that covers a range of prices or volumes, and the clock texts of the
// time axis (24-hour); and the name of a moving average, which both legends give. Any finite range
// works, from -DBL_MAX to DBL_MAX and down to a single value; scales map through halves so a span
// wider than DBL_MAX never overflows. The numbers on them are written for a person: prices with one
// number of decimals per axis, volumes short (29.3B). All O(ticks).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/time_of_day.h"

struct ValueAxis {
  double low = 0.0;   // the axis' bottom: a multiple of step at or below the lowest value
  double high = 1.0;  // its top: a multiple of step at or above the highest; high > low
  double step = 1.0;
  std::vector<double> ticks;  // the multiples of step from low to high, ascending

  // Where `value` lies on the axis: 0 at low, 1 at high (outside for values outside).
  double fraction(double value) const;
};

// An axis over [lowest, highest] with at most about `maxTicks` ticks (at least 2).
// REQUIRES: lowest <= highest, both finite; maxTicks >= 2.
ValueAxis valueAxis(double lowest, double highest, int maxTicks);

// The axis of volume bars up to `largest`: from 0 to the least round number at or above it (1,
// 1.2, 1.5, 2, 3, 4, 5, 6 or 8 times a power of ten), so the tallest bar all but reaches the top,
// with three to five ticks at 0, the top and round steps between. A largest whose round top
// would pass DBL_MAX gets DBL_MAX, and one of 0 (or below DBL_MIN) the axis from 0 to 1.
// REQUIRES: largest >= 0, finite.
ValueAxis volumeAxis(double largest);

// The texts of `values` in plain digits (writePlainNumber) with one number of decimals, the most
// any of them needs, so the labels of an axis line up: 0.995, 1.000, 1.005. Values that need an
// exponent (from 1e15 on, below 1e-4), or would be longer than kMaxNumberLength with the shared
// decimals, make every text the six-digit form of formatNumber. O(values).
std::vector<std::string> sameDecimalTexts(const std::vector<double>& values);

// A volume for a heading or the volume axis, short: three significant digits and K, M, B or T
// for thousands, millions, billions and trillions (12.5K, 50M, 29.3B), plain digits below a
// thousand (750, 0.5), and the six-digit exponent form from 999.5T on; "inf" and "nan" as such.
std::string volumeText(double volume);

// A count of days in a chart's title, singular for one: "1 day", "15 trading days" with
// `kind` "trading ".
std::string dayCount(std::size_t days, const std::string& kind = "");

// The name of a moving average of the close over `days` trading days in a chart's legend:
// "20-day average".
std::string averageName(std::size_t days);

// The time axis of a day whose first and last trades are at `first` and `last` seconds since
// midnight: both clamped to the day and rounded out to whole hours, at least one hour long.
struct TimeSpan {
  std::int64_t start = 0;
  std::int64_t end = 3600;
};
TimeSpan wholeHourSpan(std::int64_t first, std::int64_t last);

// "HH:MM" on the 24-hour clock for seconds since midnight (a whole day's 86400 is "24:00").
std::string clockHourText(std::int64_t seconds);

// "HH:MM:SS" on the 24-hour clock for a clock time; any other stored time as Time::toString().
std::string clockTimeText(const Time& time);
