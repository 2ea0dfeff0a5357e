#include "format/chart_axes.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>

namespace {

// The round step of at least `raw`: 1, 2 or 5 times a power of ten, or DBL_MAX past it.
double roundStep(double raw) {
  if (!(raw > DBL_MIN)) return DBL_MIN;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    // log10 of a value just below a power of ten may round up: the loop then takes factor 1.
    if (factor * power >= raw * (1 - 1e-12)) return std::min(factor * power, DBL_MAX);
  }
  return std::min(10 * power, DBL_MAX);
}

std::string twoDigits(std::int64_t value) {
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
         static_cast<char>('0' + value % 10);
}

}  // namespace

double ValueAxis::fraction(double value) const {
  return (value / 2 - low / 2) / (high / 2 - low / 2);
}

ValueAxis valueAxis(double lowest, double highest, int maxTicks) {
  assert(lowest <= highest && std::isfinite(lowest) && std::isfinite(highest) && maxTicks >= 2);
  if (lowest == highest) {
    // One value: a band of about 1% of it around it, or 1 around 0.
    const double pad = lowest == 0.0 ? 1.0 : std::abs(lowest) / 100;
    lowest = std::max(lowest - pad, -DBL_MAX);
    highest = std::min(highest + pad, DBL_MAX);
  }
  // highest - lowest may overflow; halves do not.
  const double halfRange = highest / 2 - lowest / 2;
  ValueAxis axis;
  axis.step = roundStep(halfRange / (maxTicks - 1) * 2);
  // 22.9 / 0.1 is 228.99999999999997: a quotient this near a whole number is that number, so
  // the axis does not grow a step for a rounding. floor(x / step) * step may pass DBL_MAX; the
  // ends are clamped to the finite range.
  const double first = std::floor(lowest / axis.step + 1e-9);
  axis.low = std::max(first * axis.step, -DBL_MAX);
  axis.high = std::min(std::ceil(highest / axis.step - 1e-9) * axis.step, DBL_MAX);
  if (!(axis.high > axis.low)) axis.high = std::nextafter(axis.low, DBL_MAX);
  for (int i = 0; i <= maxTicks + 1; ++i) {
    const double tick = (first + i) * axis.step;
    if (!(tick <= axis.high)) break;
    if (tick >= axis.low && (axis.ticks.empty() || tick > axis.ticks.back())) {
      axis.ticks.push_back(tick);
    }
  }
  return axis;
}

TimeSpan wholeHourSpan(std::int64_t first, std::int64_t last) {
  const std::int64_t from = std::clamp<std::int64_t>(std::min(first, last), 0, 86400);
  const std::int64_t to = std::clamp<std::int64_t>(std::max(first, last), 0, 86400);
  TimeSpan span{from / 3600 * 3600, (to + 3599) / 3600 * 3600};
  if (span.end == span.start) span.end == 86400 ? span.start -= 3600 : span.end += 3600;
  return span;
}

std::string clockHourText(std::int64_t seconds) {
  const std::int64_t minutes = std::clamp<std::int64_t>(seconds, 0, 86400) / 60;
  return twoDigits(minutes / 60) + ":" + twoDigits(minutes % 60);
}

std::string clockTimeText(const Time& time) {
  if (!time.isClockTime()) return time.toString();
  const std::int64_t seconds = time.secondsSinceMidnight();
  return clockHourText(seconds) + ":" + twoDigits(seconds % 60);
}
