#pragma once

// A span of calendar days asked about on the command line: "FROM..TO" holds both days and every
// calendar day between, "FROM.." every calendar day from FROM on and "..TO" every one up to TO. A
// stored date that is no calendar day (31/2/2017, 0/0/0, 1/1/10000) belongs to no span, whatever
// its numbers: contains() is the one place that decides. A plain value; an open side is an absent
// day. Parsing is linear in the text, every other operation O(1).

#include <optional>
#include <string_view>

#include "model/date.h"

struct DateSpan {
  std::optional<Date> first;  // absent: open towards the past
  std::optional<Date> last;   // absent: open towards the future

  // The span that `text` names when it holds ".." between two calendar dates (see
  // Date::fromCalendarText), either of them left out but not both; nothing for any other text.
  // A span whose first day is after its last is read all the same: isOrdered() tells.
  static std::optional<DateSpan> fromText(std::string_view text);

  // True iff the text of a DATE operand asks for a span rather than one day.
  static bool looksLikeSpan(std::string_view text) {
    return text.find("..") != std::string_view::npos;
  }

  // The span of `date` alone: what a DATE asks about.
  static DateSpan ofDay(const Date& date) { return {date, date}; }

  // The day of a span of one day, which answers and their writers give a form of its own (the
  // menu's blocks, the one-day report's file); nothing for a span of more days or an open one.
  std::optional<Date> singleDay() const {
    return first && last && *first == *last ? first : std::nullopt;
  }

  // True iff the first day is not after the last (an open side is always in order).
  bool isOrdered() const { return !first || !last || !(*last < *first); }

  // True iff `date` is a calendar day (Date::isCalendarDate) not before the first day and not
  // after the last. Inline: a walk over a stock's days asks it once a day.
  bool contains(const Date& date) const {
    return date.isCalendarDate() && (!first || !(date < *first)) && (!last || !(*last < date));
  }
};
