#pragma once

// The start time of a trade on a 12-hour clock: hour, minute and second kept exactly as read (no
// range check, no 24-hour conversion) and a separate AM/PM flag. Written hour ":" minute ":"
// second, a blank and "AM" or "PM", without leading zeros. Ordered AM before PM, then hour, minute
// and second as plain numbers, so hour 12 is the last hour of its half: 12:15:0 PM sorts after
// 3:45:0 PM. A plain value; every operation is O(1) but parsing, which is linear in the text.
// Charts need the real time of day instead: clockKey() and secondsSinceMidnight() give it.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

class Time {
 public:
  // 0:0:0 AM.
  Time() = default;
  // Inline, as the loader makes one a trade and a report reads one back a trade.
  Time(std::int32_t hour, std::int32_t minute, std::int32_t second, bool isAM)
      : hour(hour), minute(minute), second(second), isAM(isAM) {}
  // Parses hour:minute:second from `text`; the half of the day comes from `isAM` alone, never from
  // the text. A piece that holds no number leaves its field 0. Never fails.
  Time(std::string_view text, bool isAM);

  std::int32_t getHour() const { return hour; }
  std::int32_t getMinute() const { return minute; }
  std::int32_t getSecond() const { return second; }
  bool getIsAM() const { return isAM; }

  // e.g. "9:5:0 AM".
  std::string toString() const;
  // Appends the toString() text to `text` without making a string of its own.
  void appendTo(std::string& text) const;
  // The longest toString() text: three 32-bit numbers with signs, two colons and " AM".
  static constexpr int kMaxTextLength = 3 * 11 + 2 + 3;
  // Writes the toString() text at `out`, which has room for kMaxTextLength bytes; returns the end.
  char* writeTo(char* out) const;

  // A sort key in the order of the real time of day: the AM half before the PM half, and within a
  // half hour 12 first (12:xx AM just after midnight, 12:xx PM just after 11:59 AM), then the other
  // hours, minutes and seconds as plain numbers. Total over every stored value, hours like 13, -5
  // or 2^31-1 included (they sort after 12 by number); equal keys iff equal times. Compare keys
  // with <. Inline: a chart computes one per trade of a day.
  using ClockKey = std::pair<std::uint64_t, std::uint64_t>;
  ClockKey clockKey() const {
    const std::uint64_t hourRank = hour == 12 ? 0 : std::uint64_t{orderedBits(hour)} + 1;
    return {(std::uint64_t{isAM ? 0u : 1u} << 33) | hourRank,
            (std::uint64_t{orderedBits(minute)} << 32) | orderedBits(second)};
  }
  // True iff the time is one a 12-hour clock shows: hour 1..12, minute and second 0..59.
  bool isClockTime() const {
    return hour >= 1 && hour <= 12 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
  }
  // For a clock time, the seconds since midnight, 0..86399, ascending in clockKey() order:
  // 12:00:00 AM is 0, 12:00:00 PM is 43200. For any other stored value the same arithmetic on the
  // stored numbers (hour 12 counted as 0, PM adding 43200) in 64 bits: it never overflows, but it
  // may fall outside 0..86399 and need not follow clockKey(); a chart clamps it to its axis.
  std::int64_t secondsSinceMidnight() const {
    const std::int64_t hours = hour == 12 ? 0 : hour;
    return (isAM ? 0 : 43200) + hours * 3600 + std::int64_t{minute} * 60 + second;
  }
  // Writes the time for programs at `out`, which has room for kMaxTextLength bytes, and returns
  // the end: "HH:MM:SS" on the 24-hour clock for a clock time (12:05:00 AM is "00:05:00",
  // 12:05:00 PM is "12:05:00"), the toString() text for any other.
  char* writeIsoTo(char* out) const;

  // The comparisons are inline: sorting a day's trades calls them millions of times.
  // True iff all four fields are equal.
  bool operator==(const Time& other) const {
    return hour == other.hour && minute == other.minute && second == other.second &&
           isAM == other.isAM;
  }
  // True iff this time is later in the order above.
  bool operator>(const Time& other) const { return other < *this; }
  // True iff the two are neither equal nor in `>` relation: this time is earlier.
  bool operator<(const Time& other) const {
    if (isAM != other.isAM) return isAM;  // every AM time is earlier than every PM time
    if (hour != other.hour) return hour < other.hour;
    if (minute != other.minute) return minute < other.minute;
    return second < other.second;
  }

 private:
  // The bits of `value` as an unsigned number in the same order as the signed one.
  static std::uint32_t orderedBits(std::int32_t value) {
    return static_cast<std::uint32_t>(value) ^ 0x80000000u;
  }

  std::int32_t hour = 0;
  std::int32_t minute = 0;
  std::int32_t second = 0;
  bool isAM = true;
};
