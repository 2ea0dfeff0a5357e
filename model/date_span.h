#pragma once

// A span of calendar days asked about on the command line: "FROM..TO" holds both days and every
// day between, "FROM.." every day from FROM on and "..TO" every day up to TO. A plain value; an
// open side is an absent day. Parsing is linear in the text, every other operation O(1).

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

  // True iff the first day is not after the last (an open side is always in order).
  bool isOrdered() const { return !first || !last || !(*last < *first); }
};
