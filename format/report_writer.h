#pragma once

// The price change report of the days a question asks about, written in any format, one trade
// per line, the days earliest first. Text is the report file as it always was, each day in stored
// order: the header "Stock code, Date, Start time, Price of share, Volume of shares traded, Total
// value of shares traded", then code, date, time, price, volume and value split by ", ", numbers
// with six significant digits. The forms for programs list each day in clock order
// (answer/clock_order.h): csv and tsv the header code,date,time,price,volume,value,datetime
// (the date "T" the time, each as its own column writes it) and a row per trade; ndjson one
// object of all seven a line; json, for the one day of a span of one day,
// {"code","date","trades":[{"time","price","volume","value","datetime"},...]}, and for any other
// span {"code","from","to","trades":[{"date","time","price","volume","value","datetime"},...]},
// an open side of the span null. O(n) for n trades, with room for one line asked for per line.

#include "answer/price_change_report.h"
#include "format/answer_writers.h"

// The report's rows for programs are written by loops of their own, which write the bytes its
// table would: a report of a million trades is mostly those loops, which write each line straight
// into the output's buffer.
extern const AnswerWriters<PriceChangeReport> kPriceChangeReportWriters;
