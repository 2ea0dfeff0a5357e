#pragma once

// The calendar date of a trade or of a query: three integers kept exactly as read and never
// validated (month 13 or a two-digit year stay as they are). Read from day "/" month "/" year
// text, written the same way without leading zeros, ordered chronologically (year, month, day).
// A plain value: copies are independent, and every operation is O(1) but parsing, which is linear
// in the text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Date {
 public:
  // 0/0/0.
  Date() = default;
  // Inline, as the loader makes one a trade.
  Date(std::int32_t day, std::int32_t month, std::int32_t year)
      : day(day), month(month), year(year) {}
  // Parses day/month/year; a piece that holds no number leaves its field 0. Never fails.
  explicit Date(std::string_view text);

  std::int32_t getDay() const { return day; }
  std::int32_t getMonth() const { return month; }
  std::int32_t getYear() const { return year; }

  // The date that `text` names when it is a calendar date written day/month/year: a day and a
  // month of one or two digits (leading zeros allowed), a year of four, and a day that month
  // really has (29/2 only in a leap year). Nothing for any other text, blanks included. O(length).
  static std::optional<Date> fromCalendarText(std::string_view text);

  // True iff the date is one of the proleptic Gregorian calendar with a year from 1 to 9999.
  bool isCalendarDate() const;

  // The longest toString() text: three 32-bit numbers with signs and two slashes.
  static constexpr int kMaxTextLength = 3 * 11 + 2;
  // Writes the date for programs at `out`, which has room for kMaxTextLength bytes, and returns
  // the end: ISO 8601 "2017-03-01" for a calendar date, the toString() text for any other.
  char* writeIsoTo(char* out) const;

  // day "/" month "/" year in plain decimal, e.g. "1/3/2017".
  std::string toString() const;
  // Appends the toString() text to `text` without making a string of its own.
  void appendTo(std::string& text) const;

  // The comparisons are inline: sorting a day's trades calls them millions of times.
  // True iff all three fields are equal.
  bool operator==(const Date& other) const {
    return day == other.day && month == other.month && year == other.year;
  }
  // True iff this date is chronologically later.
  bool operator>(const Date& other) const { return other < *this; }
  // True iff the two are neither equal nor in `>` relation: this date is earlier.
  bool operator<(const Date& other) const {
    if (year != other.year) return year < other.year;
    if (month != other.month) return month < other.month;
    return day < other.day;
  }

 private:
  std::int32_t day = 0;
  std::int32_t month = 0;
  std::int32_t year = 0;
};
