#pragma once

// Which trades a run's answers read: those within a window of the clock (from a second of the
// day up to, not including, another) and of at least some shares. A trade's second is that of
// its stored time on the clock as a bar finds it: the arithmetic of Time::secondsSinceMidnight
// clamped into the day, so a time no clock shows falls where its numbers put it (9:75:0 AM at
// 10:15 AM, 13:5:0 AM at 1:05 PM) and only one beyond the day moves to its first or last second.
// A plain value; an absent bound keeps every trade. Every operation is O(1) but parsing, which is
// linear in the text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Seconds since midnight, first..end-1, with 0 <= first, end <= 86400; isOrdered() when first <
// end.
struct ClockWindow {
  std::int32_t first = 0;
  std::int32_t end = 86400;

  // The window "FROM..TO" names, each side a clock time "H:MM" or "H:MM:SS", on the 24-hour
  // clock or followed by " AM" or " PM" (12 AM is midnight, 12 PM noon), "24:00" the end of the
  // day; nothing for any other text. A window whose FROM is not before its TO is read all the
  // same: isOrdered() tells.
  static std::optional<ClockWindow> fromText(std::string_view text);

  // True iff FROM is before TO.
  bool isOrdered() const { return first < end; }

  // "0930-1000": the ends on the 24-hour clock, seconds only when not 0 ("093015-1000").
  std::string fileNamePart() const;
};

struct TradeFilter {
  std::optional<ClockWindow> window;
  std::optional<double> minVolume;

  // True iff the filter keeps every trade.
  bool keepsAll() const { return !window && !minVolume; }

  // True iff a trade at `secondsSinceMidnight` (Time::secondsSinceMidnight, not yet clamped) of
  // `volume` shares passes. Inline: a filtered market asks it once a trade.
  bool keeps(std::int64_t secondsSinceMidnight, double volume) const {
    if (minVolume && !(volume >= *minVolume)) return false;
    if (!window) return true;
    const std::int64_t second = secondsSinceMidnight < 0       ? 0
                                : secondsSinceMidnight > 86399 ? 86399
                                                               : secondsSinceMidnight;
    return second >= window->first && second < window->end;
  }
};
