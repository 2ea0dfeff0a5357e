#pragma once

// The days of one stock that a question reads: the one day of a span of one day, with or
// without trades (its stored day as the store holds it, whatever the date's numbers); without a
// date (a span open on both sides) every date with trades, calendar day or not; else every
// trading day that the span holds (DateSpan::contains), the earliest first. The one place where
// an answer tells a day, all days and a span apart when it reads the store. O(log d) plus the
// days visited.

#include <optional>

#include "model/date.h"
#include "model/date_span.h"
#include "store/stock.h"
#include "store/stored_day.h"

// Calls visit(date, trades) for each day of `stock` that `span` asks about.
template <typename Visit>
void forEachDayAsked(const Stock& stock, const DateSpan& span, Visit visit) {
  if (const std::optional<Date> day = span.singleDay()) {
    visit(*day, stock.tradesOn(*day));
  } else if (!span.first && !span.last) {
    stock.forEachTradingDay(visit);
  } else {
    stock.forEachTradingDayIn(span, visit);
  }
}
