#pragma once

// The price change report of a day, written in any format, one trade per line. Text is the
// report file as it always was, in stored order: the header "Stock code, Date, Start time, Price
// of share, Volume of shares traded, Total value of shares traded", then code, date, time, price,
// volume and value split by ", ", numbers with six significant digits. The forms for programs list
// the day in clock order (answer/clock_order.h): csv and tsv the header
// code,date,time,price,volume,value and a row per trade; json {"code","date","trades":[{"time",
// "price","volume","value"},...]}; ndjson one object of all six a line. O(n) for n trades, with
// room for one line asked for per line.

#include "answer/price_change_report.h"
#include "format/answer_writers.h"

// The report's rows for programs are written by loops of their own, which write the bytes its
// table would: a report of a million trades is mostly those loops, which write each line straight
// into the output's buffer.
extern const AnswerWriters<PriceChangeReport> kPriceChangeReportWriters;

// The report over a span, as the day's report but for the rows of every day, earliest first: in
// text one header and each day in stored order; in csv and tsv one header and each day in clock
// order (answer/clock_order.h), under the day's columns; ndjson those rows as objects; json
// {"code","from","to","trades":[{"date","time","price","volume","value"},...]} in clock order, an
// open side of the span null. Its rows for programs are written by loops of their own too. O(n)
// for n trades.
extern const AnswerWriters<SpanReport> kSpanReportWriters;
