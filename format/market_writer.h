#pragma once

// The whole market's rows, written in any format, one row per stock and trading day in the
// answer's order, from one column list (format/column_list.h). Text: aligned columns under a
// header line (code, date, open, high, low, close, volume, value, vwap, trade_count, prev_close,
// change, gap), numbers as --summary writes them (prices and totals whole, the average and the
// change and the gap to six digits) and "-" for a value that is absent. For programs the columns of
// --summary's rows, code and date first, then prev_close and change: csv and tsv under the header
// code,date,open,high,low,close,volume,value,vwap,trade_count,high_time,
// low_time,prev_close,change,gap, an absent value empty; json {"rows":[{"code","date",...},...]},
// an absent value null. O(rows).

#include <vector>

#include "answer/market_rows.h"
#include "format/answer_writers.h"

extern const AnswerWriters<std::vector<MarketRow>> kMarketRowsWriters;
