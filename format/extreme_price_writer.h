#pragma once

// The highest or lowest price over the days a question asks about, written in any format.
//
// The one day of a span of one day: text is the menu's block:
//   Stock code: <code> / Date: <d/m/y> / Highest price: <price, -1 without trades> /
//   "Start time(s): " / one line per time.
// Text lists the times in stored order, the forms for programs in clock order, ties in stored
// order. csv and tsv: the header code,date,extreme,price,time and one row per time, or one row
// with an empty price and time on a day without trades; ndjson the same rows as objects. json:
// {"code","date","extreme","price","times"}, price null on a day without trades.
//
// Any other span. Text: "Stock code: CODE", "Highest price: P" (or "Lowest"; -1 when the span
// holds no trade), then for each day with a trade at it "Date: D", "Start time(s): " and its
// times (stored order; the forms for programs give each day's in clock order). csv and tsv: the
// day's header and one row per day and time (a row of the code and the extreme, the rest empty,
// when there is no trade); ndjson those rows as objects; json {"code","from","to","extreme",
// "price","days":[{"date","times":[...]},...]}, an open side of the span null.
// O(days + t log t) for t times.

#include "answer/extreme_price.h"
#include "format/answer_writers.h"

extern const AnswerWriters<ExtremePrice> kExtremePriceWriters;
