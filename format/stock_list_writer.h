#pragma once

// The stock list and a stock's trading days, written in any format. Text: aligned columns two
// blanks apart, numbers right-aligned (code, days, first date, last date, trades; or date,
// trades). csv and tsv: the headers code,days,first_date,last_date,trades and code,date,trades;
// json: {"stocks":[{"code","days","first_date","last_date","trades"},...]} and
// {"code","days":[{"date","trades"},...]}. O(rows).

#include <vector>

#include "answer/stock_list.h"
#include "format/answer_writers.h"

extern const AnswerWriters<std::vector<ListedStock>> kStockListWriters;
extern const AnswerWriters<TradingDays> kTradingDaysWriters;
