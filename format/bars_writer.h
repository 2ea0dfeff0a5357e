#pragma once

// A stock's bars, written in any format, one row per bar in the answer's order. Text: aligned
// columns under a header line (code, date, start, end, open, high, low, close, volume, value,
// vwap, trade_count), times as the clock shows them, numbers as --summary writes them and "-"
// for an average that is absent. csv and tsv: the header code,date,start,end,open,high,low,close,
// volume,value,vwap,trade_count,datetime (the date "T" the start, for joining with other data;
// not in text); json: {"code","bars":[{"date","start","end","open","high","low","close",
// "volume","value","vwap","trade_count","datetime"},...]}. O(bars).

#include "answer/bars.h"
#include "format/answer_writers.h"

extern const AnswerWriters<StockBars> kStockBarsWriters;

// The whole market's bars: the same columns, the code on every row as the market's rows hold
// it (json: {"rows":[{"code","date",...},...]}).
extern const AnswerWriters<std::vector<MarketBar>> kMarketBarsWriters;
