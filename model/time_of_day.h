#pragma once

// The start time of a trade on a 12-hour clock: hour, minute and second kept exactly as read (no
// range check, no 24-hour conversion) and a separate AM/PM flag. Written hour ":" minute ":"
// second, a blank and "AM" or "PM", without leading zeros. Ordered AM before PM, then hour, minute
// and second as plain numbers, so hour 12 is the last hour of its half: 12:15:0 PM sorts after
// 3:45:0 PM. A plain value; every operation is O(1) but parsing, which is linear in the text.

#include <cstdint>
#include <string>
#include <string_view>

class Time {
 public:
  // 0:0:0 AM.
  Time() = default;
  Time(std::int32_t hour, std::int32_t minute, std::int32_t second, bool isAM);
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

  // True iff the time is one a clock shows: hour 1 to 12, minute and second 0 to 59.
  bool isClockTime() const {
    return hour >= 1 && hour <= 12 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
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
  std::int32_t hour = 0;
  std::int32_t minute = 0;
  std::int32_t second = 0;
  bool isAM = true;
};
