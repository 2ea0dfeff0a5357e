#pragma once

// The columns of a day's summary as every answer of rows built on one writes them (--summary,
// the bars, the whole market): open, high, low, close, volume, value, vwap and trade_count, and
// the clock times of the high and the low, which the text tables leave out. Prices are absent on
// a day without trades, the average also when the volume sums to 0. O(1) per field.

#include <initializer_list>
#include <optional>
#include <vector>

#include "answer/day_summary.h"
#include "format/column_list.h"

// A price of the day, absent when the day has none.
inline FieldValue priceOf(const std::optional<TimedPrice>& timed) {
  return timed ? FieldValue(timed->price) : FieldValue();
}

// The clock time of a price of the day, absent when the day has none.
inline FieldValue timeOf(const std::optional<TimedPrice>& timed) {
  return timed ? FieldValue(timed->time) : FieldValue();
}

// The eight fields of the summary that dayOf(row) gives, open to trade_count.
template <typename Row, const DaySummary& (*dayOf)(const Row&)>
std::vector<Column<Row>> summaryColumns() {
  return {
      {"open", ColumnKind::price, [](const Row& row) { return priceOf(dayOf(row).open); }},
      {"high", ColumnKind::price, [](const Row& row) { return priceOf(dayOf(row).high); }},
      {"low", ColumnKind::price, [](const Row& row) { return priceOf(dayOf(row).low); }},
      {"close", ColumnKind::price, [](const Row& row) { return priceOf(dayOf(row).close); }},
      {"volume", ColumnKind::volume,
       [](const Row& row) -> FieldValue { return dayOf(row).volume; }},
      {"value", ColumnKind::value, [](const Row& row) -> FieldValue { return dayOf(row).value; }},
      {"vwap", ColumnKind::averagePrice,
       [](const Row& row) { return optionalField(dayOf(row).vwap); }},
      {"trade_count", ColumnKind::count,
       [](const Row& row) -> FieldValue { return dayOf(row).tradeCount; }},
  };
}

// The clock times of the high and of the low, high_time and low_time, which text leaves out.
template <typename Row, const DaySummary& (*dayOf)(const Row&)>
std::vector<Column<Row>> extremeTimeColumns() {
  return {
      {"high_time", ColumnKind::clockTime, [](const Row& row) { return timeOf(dayOf(row).high); },
       false},
      {"low_time", ColumnKind::clockTime, [](const Row& row) { return timeOf(dayOf(row).low); },
       false},
  };
}

// The columns of `parts`, one after another.
template <typename Row>
std::vector<Column<Row>> joined(std::initializer_list<std::vector<Column<Row>>> parts) {
  std::vector<Column<Row>> columns;
  for (const std::vector<Column<Row>>& part : parts) {
    columns.insert(columns.end(), part.begin(), part.end());
  }
  return columns;
}
