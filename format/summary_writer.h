#pragma once

// A stock's day summaries, written in any format, one row per day, earliest first, from one
// column list (format/column_list.h). Text: aligned columns under a header line (code, date,
// open, high, low, close, volume, value, vwap, trade_count), numbers in plain digits
// (writePlainNumber: every digit of a total, six of the average) and "-" for a price a day without
// trades has not. csv and tsv: the header
// code,date,open,high,low,close,volume,value,vwap,trade_count,high_time,low_time, an absent value
// empty; ndjson those rows as objects; json: {"code","days":[{"date","open","high","low","close",
// "volume","value","vwap","trade_count","high_time","low_time"},...]}, an absent value null.
// O(days).

#include "answer/day_summary.h"
#include "format/answer_writers.h"

extern const AnswerWriters<StockSummary> kStockSummaryWriters;
