/*
 * Splits the text at its first ".." and reads each non-empty side as a calendar date.
 */
#include "model/date_span.h"

std::optional<DateSpan> DateSpan::fromText(std::string_view text) {
  const std::size_t dots = text.find("..");
  if (dots == std::string_view::npos) return std::nullopt;
  const std::string_view from = text.substr(0, dots);
  const std::string_view to = text.substr(dots + 2);
  if (from.empty() && to.empty()) return std::nullopt;
  DateSpan span;
  if (!from.empty() && !(span.first = Date::fromCalendarText(from))) return std::nullopt;
  // A third dot ends up in `to`: "1/3/2017..." leaves ".", which is refused.
  if (!to.empty() && !(span.last = Date::fromCalendarText(to))) return std::nullopt;
  return span;
}
