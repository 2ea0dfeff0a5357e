#pragma once

// The fields of a day's summary as every tabular answer built on it writes them (--summary, the
// bars, the whole market): open, high, low, close, volume, value, vwap and the count of trades,
// and the times of the high and the low. Text cells write prices and totals in every digit they
// have up to 15, in plain digits, an average (and a ratio such as a change) to six, and "-" for a
// value that is absent; the rows for programs give an absent value as absent. O(1) per field.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answer/day_summary.h"
#include "format/number_format.h"
#include "format/table.h"

// The columns of a table built on a day's summary: `before`, the eight fields above with the
// count named `count`, then `after`.
std::vector<std::string_view> summaryColumns(std::initializer_list<std::string_view> before,
                                             std::string_view count,
                                             std::initializer_list<std::string_view> after);

// The name a text header gives `column`: the count of trades is "trades" for people, where
// programs read "trade_count", the name every count has for them; any other column its own.
std::string_view textHeaderName(std::string_view column);

// The significant digits of an average or a ratio in text, those a price is shown with elsewhere.
constexpr int kAverageDigits = 6;

// The text of field `field` (0 for open ... 7 for the count) of `day`.
std::string summaryCellText(const DaySummary& day, std::size_t field);

// The text of an optional number in a text cell, to `significant` digits: "-" when absent.
std::string optionalCellText(const std::optional<double>& value, int significant = kExactDigits);

// Gives the eight fields of `day`, open to the count, as the next fields of a row.
void giveSummaryFields(FieldSink& fields, const DaySummary& day);

// Gives the clock times of the high and of the low, absent on a day without trades.
void giveExtremeTimes(FieldSink& fields, const DaySummary& day);
