#pragma once

// The whole market's totals over a span, written in any format from one column list each
// (format/column_list.h), numbers as --market writes them and "-" in text for a value absent.
// Per stock: code, from, to, open, high, low, close, volume, value, vwap, trade_count, day_count,
// prev_close, change, high_date, low_date. Per day: date, stock_count, advancers, decliners,
// unchanged, volume, value, trade_count. json {"rows":[...]}, an absent value null. O(rows).

#include <vector>

#include "answer/market_totals.h"
#include "format/answer_writers.h"

extern const AnswerWriters<std::vector<StockTotals>> kStockTotalsWriters;
extern const AnswerWriters<std::vector<DayTotals>> kDayTotalsWriters;
