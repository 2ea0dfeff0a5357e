#pragma once

// Price charts as text for a terminal, about 20 lines high and as wide as the caller says. The
// day plot draws the price over clock time from the first trade to the last with Unicode braille
// (2 x 4 dots a character) or, in the plain-ASCII form, one mark a character: per column the range
// of its prices from the envelope (answer/price_envelope.h), joined to the next column, a price
// holding level until the next trade. The y axis names the high at the top and the low at the
// bottom, the x axis the first and the last time and the hours between. The daily plot shows each
// trading day's close as a dot on its high-low range, neighbouring days merged into one column
// when there are more days than columns. Pure: O(n) in the day's trades or the days, plus the
// size of the picture.

#include <string>
#include <string_view>
#include <vector>

#include "answer/day_summary.h"
#include "answer/price_chart.h"
#include "model/transaction.h"
#include "store/binary_search_tree.h"

// The plot rows: the picture is this many lines plus the title and the axis lines.
constexpr int kPlotRows = 16;

// The plot a PriceChart describes, `width` characters wide: the day's, or the daily closes.
std::string terminalPlot(const PriceChart& chart, int width, bool ascii);

// The day plot of `trades`, the stored day of `code` whose summary is `summary`, `width`
// characters wide (at least 30 are used), each line ending in "\n".
// REQUIRES: `summary` is summarizeDay of `trades`.
std::string terminalDayPlot(std::string_view code, const DaySummary& summary,
                            const BinarySearchTree<Transaction>& trades, int width, bool ascii);

// The daily plot of `days`, the summaries of the trading days of `code`, earliest first.
std::string terminalDailyPlot(std::string_view code, const std::vector<DaySummary>& days,
                              int width, bool ascii);
