#pragma once

// The stock list and a stock's trading days, written in any format. Text: aligned columns two
// blanks apart, numbers right-aligned (code, days, first date, last date, trades; or date,
// trades). csv and tsv: the headers code,day_count,first_date,last_date,trade_count and
// code,date,trade_count; ndjson those rows as objects; json: {"stocks":[{"code","day_count",
// "first_date","last_date","trade_count"},...]} and {"code","days":[{"date","trade_count"},...]}.
// O(rows).

#include <vector>

#include "answer/stock_list.h"
#include "format/answer_writers.h"

extern const AnswerWriters<std::vector<ListedStock>> kStockListWriters;
extern const AnswerWriters<TradingDays> kTradingDaysWriters;
