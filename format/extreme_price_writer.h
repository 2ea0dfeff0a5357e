#pragma once

// The highest or lowest price of a day, written in any format. Text is the menu's block:
//   Stock code: <code> / Date: <d/m/y> / Highest price: <price, -1 without trades> /
//   "Start time(s): " / one line per time.
// csv and tsv: the header code,date,extreme,price,time and one row per time, or one row with an
// empty price and time on a day without trades. json: {"code","date","extreme","price","times"},
// price null on a day without trades. O(t) for t times.

#include "answer/extreme_price.h"
#include "format/answer_writers.h"

extern const AnswerWriters<ExtremePrice> kExtremePriceWriters;
