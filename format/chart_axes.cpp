#include "format/chart_axes.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <charconv>
#include <cmath>

#include "format/number_format.h"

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

// The decimals of a plain number's text: the digits after its point.
std::size_t decimalsOf(const std::string& text) {
  const std::size_t point = text.find('.');
  return point == std::string::npos ? 0 : text.size() - point - 1;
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

ValueAxis volumeAxis(double largest) {
  assert(largest >= 0 && std::isfinite(largest));
  // The tops in tenths of a power of ten, each with the step of its ticks.
  static const struct {
    int top, step;
  } kTops[] = {{10, 5},  {12, 4},  {15, 5},  {20, 10}, {30, 10},
               {40, 10}, {50, 25}, {60, 20}, {80, 20}, {100, 50}};
  ValueAxis axis;
  axis.low = 0;
  axis.high = 1;
  axis.step = 0.5;
  if (largest > DBL_MIN) {
    const double tenth = std::pow(10.0, std::floor(std::log10(largest))) / 10;
    // log10 of a value just below a power of ten may round up: the first top then holds it.
    for (const auto& top : kTops) {
      if (top.top * tenth < largest * (1 - 1e-12)) continue;
      axis.high = top.top * tenth;
      axis.step = top.step * tenth;
      break;
    }
    if (!std::isfinite(axis.high)) axis.high = DBL_MAX, axis.step = DBL_MAX / 2;
  }
  for (int i = 0; i * axis.step < axis.high * (1 - 1e-12); ++i) axis.ticks.push_back(i * axis.step);
  axis.ticks.push_back(axis.high);
  return axis;
}

std::vector<std::string> sameDecimalTexts(const std::vector<double>& values) {
  std::vector<std::string> texts;
  std::size_t decimals = 0;
  bool plain = true;
  for (const double value : values) {
    texts.push_back(formatPlainNumber(value));
    plain = plain && std::isfinite(value) && texts.back().find('e') == std::string::npos;
    decimals = std::max(decimals, decimalsOf(texts.back()));
  }
  // A large value given the decimals of a tiny one would make a label wider than any number.
  for (const double value : values) {
    plain = plain && std::fabs(value) < std::pow(10.0, kMaxNumberLength - 2 - decimals);
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!plain) {
      texts[i] = formatNumber(values[i]);  // an exponent's six digits: an axis label stays short
      continue;
    }
    char text[64];
    // + 0.0 makes a -0 tick 0: a gridline has no sign.
    const auto written = std::to_chars(text, text + sizeof text, values[i] + 0.0,
                                       std::chars_format::fixed, static_cast<int>(decimals));
    texts[i].assign(text, written.ptr);
  }
  return texts;
}

std::string volumeText(double volume) {
  const double magnitude = std::fabs(volume);
  if (!std::isfinite(volume) || magnitude < 999.5) return formatPlainNumber(volume, 3);
  static const struct {
    double size;
    char suffix;
  } kUnits[] = {{1e3, 'K'}, {1e6, 'M'}, {1e9, 'B'}, {1e12, 'T'}};
  for (const auto& unit : kUnits) {
    // A unit up once three digits would round to a thousand of it: 999.6K is 1M.
    if (magnitude >= unit.size * 999.5) continue;
    const double scaled = volume / unit.size;
    const int decimals = std::fabs(scaled) < 9.995 ? 2 : std::fabs(scaled) < 99.95 ? 1 : 0;
    char text[32];
    char* end =
        std::to_chars(text, text + sizeof text, scaled, std::chars_format::fixed, decimals).ptr;
    if (decimals > 0) {
      while (end[-1] == '0') --end;
      if (end[-1] == '.') --end;
    }
    return std::string(text, end) + unit.suffix;
  }
  return formatNumber(volume);
}

std::string dayCount(std::size_t days, const std::string& kind) {
  return std::to_string(days) + " " + kind + (days == 1 ? "day" : "days");
}

std::string averageName(std::size_t days) { return std::to_string(days) + "-day average"; }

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
